-- The aeronautical tables of schema public: id sequences, the code-list domains, the tables and
-- their indexes. Column order follows the documented layouts: several statements insert by position.

-- Id sequences. Their ranges do not overlap, so that a column that may hold the id of rows of several
-- tables (service.refid, msa_group.object, surface_lgt_sys.locate, "$global".id) is never ambiguous.
CREATE SEQUENCE s_owner START 1;
CREATE SEQUENCE s_child START 200000001;
CREATE SEQUENCE s_vertex START 600000001;
CREATE SEQUENCE s_obstacle START 1000000001;
CREATE SEQUENCE s_catalog START 1400000001;
CREATE SEQUENCE "CATALOG_id_seq" START 9000;

-- Code-list domains: a code or unit column holds the id of a "CATALOG" row whose domain is the
-- upper-cased name of the column's domain. The data module finds a column's list through
-- information_schema.column_domain_usage.
CREATE DOMAIN code_acft_engine_no AS integer;
CREATE DOMAIN code_acft_turbulance AS integer;
CREATE DOMAIN code_act_restriction AS integer;
CREATE DOMAIN code_activity AS integer;
CREATE DOMAIN code_adhp_usage_acft AS integer;
CREATE DOMAIN code_border_type AS integer;
CREATE DOMAIN code_cat_acft AS integer;
CREATE DOMAIN code_cat_fire_ad AS integer;
CREATE DOMAIN code_cat_fuel AS integer;
CREATE DOMAIN code_cat_hold_pos AS integer;
CREATE DOMAIN code_cat_ldg_aid AS integer;
CREATE DOMAIN code_cat_oil AS integer;
CREATE DOMAIN code_class_acft AS integer;
CREATE DOMAIN code_class_as AS integer;
CREATE DOMAIN code_class_hel AS integer;
CREATE DOMAIN code_class_mkr AS integer;
CREATE DOMAIN code_class_ndb AS integer;
CREATE DOMAIN code_class_unit AS integer;
CREATE DOMAIN code_colour AS integer;
CREATE DOMAIN code_colour_marked AS integer;
CREATE DOMAIN code_comb AS integer;
CREATE DOMAIN code_composition_sfc AS integer;
CREATE DOMAIN code_cond_sfc AS integer;
CREATE DOMAIN code_constr_status AS integer;
CREATE DOMAIN code_datum AS integer;
CREATE DOMAIN code_day AS integer;
CREATE DOMAIN code_day_period AS integer;
CREATE DOMAIN code_descr_dist_ver AS integer;
CREATE DOMAIN code_dir AS integer;
CREATE DOMAIN code_dir_turn AS integer;
CREATE DOMAIN code_dist_ver AS integer;
CREATE DOMAIN code_em_nav AS integer;
CREATE DOMAIN code_em_rdo AS integer;
CREATE DOMAIN code_event AS integer;
CREATE DOMAIN code_flt_status AS integer;
CREATE DOMAIN code_flt_type AS integer;
CREATE DOMAIN code_hold_use AS integer;
CREATE DOMAIN code_iap_fix AS integer;
CREATE DOMAIN code_id_mkr AS integer;
CREATE DOMAIN code_intl_rte AS integer;
CREATE DOMAIN code_intst_lgt AS integer;
CREATE DOMAIN code_lang AS integer;
CREATE DOMAIN code_light_mode AS integer;
CREATE DOMAIN code_lvl AS integer;
CREATE DOMAIN code_meteo_aircraft AS integer;
CREATE DOMAIN code_meteo_approach AS integer;
CREATE DOMAIN code_meteo_takeoff AS integer;
CREATE DOMAIN code_metric AS integer;
CREATE DOMAIN code_mil AS integer;
CREATE DOMAIN code_ngea_class AS integer;
CREATE DOMAIN code_obstacle_pattern AS integer;
CREATE DOMAIN code_origin AS integer;
CREATE DOMAIN code_phase_proc AS integer;
CREATE DOMAIN code_psn_ils AS integer;
CREATE DOMAIN code_psn_rwy AS integer;
CREATE DOMAIN code_psn_tlof AS integer;
CREATE DOMAIN code_psn_twy AS integer;
CREATE DOMAIN code_psn_vasis AS integer;
CREATE DOMAIN code_purpose AS integer;
CREATE DOMAIN code_ref_angle AS integer;
CREATE DOMAIN code_ref_och AS integer;
CREATE DOMAIN code_rep_atc AS integer;
CREATE DOMAIN code_rnp AS integer;
CREATE DOMAIN code_rte_avbl AS integer;
CREATE DOMAIN code_source_info AS integer;
CREATE DOMAIN code_source_ser AS integer;
CREATE DOMAIN code_speed_ref AS integer;
CREATE DOMAIN code_strength_sfc AS integer;
CREATE DOMAIN code_sts_sfc AS integer;
CREATE DOMAIN code_time_ref AS integer;
CREATE DOMAIN code_type_acft AS integer;
CREATE DOMAIN code_type_acft_cap AS integer;
CREATE DOMAIN code_type_acft_engine AS integer;
CREATE DOMAIN code_type_ad_hp AS integer;
CREATE DOMAIN code_type_address AS integer;
CREATE DOMAIN code_type_aero_lgt AS integer;
CREATE DOMAIN code_type_airspace_vertex AS integer;
CREATE DOMAIN code_type_als_rwy AS integer;
CREATE DOMAIN code_type_angle_brg AS integer;
CREATE DOMAIN code_type_apch_proc AS integer;
CREATE DOMAIN code_type_apron AS integer;
CREATE DOMAIN code_type_as AS integer;
CREATE DOMAIN code_type_azm AS integer;
CREATE DOMAIN code_type_course AS integer;
CREATE DOMAIN code_type_decl_dist_rwy AS integer;
CREATE DOMAIN code_type_desig_pt AS integer;
CREATE DOMAIN code_type_dme AS integer;
CREATE DOMAIN code_type_flt_rule AS integer;
CREATE DOMAIN code_type_freq AS integer;
CREATE DOMAIN code_type_hold_proc AS integer;
CREATE DOMAIN code_type_iap AS integer;
CREATE DOMAIN code_type_meteo_locate AS integer;
CREATE DOMAIN code_type_meteo_report AS integer;
CREATE DOMAIN code_type_mil_ops AS integer;
CREATE DOMAIN code_type_north AS integer;
CREATE DOMAIN code_type_obstacle AS integer;
CREATE DOMAIN code_type_ops AS integer;
CREATE DOMAIN code_type_org AS integer;
CREATE DOMAIN code_type_path AS integer;
CREATE DOMAIN code_type_pax_fac AS integer;
CREATE DOMAIN code_type_proc_path AS integer;
CREATE DOMAIN code_type_protect_area AS integer;
CREATE DOMAIN code_type_rte AS integer;
CREATE DOMAIN code_type_ruddering AS integer;
CREATE DOMAIN code_type_ser AS integer;
CREATE DOMAIN code_type_ser_ad AS integer;
CREATE DOMAIN code_type_ser_spec_nav AS integer;
CREATE DOMAIN code_type_sid AS integer;
CREATE DOMAIN code_type_spec_nav_sys AS integer;
CREATE DOMAIN code_type_stand AS integer;
CREATE DOMAIN code_type_star AS integer;
CREATE DOMAIN code_type_surface AS integer;
CREATE DOMAIN code_type_timetable AS integer;
CREATE DOMAIN code_type_twy AS integer;
CREATE DOMAIN code_type_unit AS integer;
CREATE DOMAIN code_type_use_back_ils AS integer;
CREATE DOMAIN code_type_vasis AS integer;
CREATE DOMAIN code_type_vertex AS integer;
CREATE DOMAIN code_type_vor AS integer;
CREATE DOMAIN code_usage_limitation AS integer;
CREATE DOMAIN code_yes_no AS integer;
CREATE DOMAIN uom_acn AS integer;
CREATE DOMAIN uom_dist_horz AS integer;
CREATE DOMAIN uom_dist_ver AS integer;
CREATE DOMAIN uom_dur AS integer;
CREATE DOMAIN uom_elev AS integer;
CREATE DOMAIN uom_freq AS integer;
CREATE DOMAIN uom_power AS integer;
CREATE DOMAIN uom_pressure AS integer;
CREATE DOMAIN uom_speed AS integer;
CREATE DOMAIN uom_t AS integer;
CREATE DOMAIN uom_weight AS integer;

CREATE TABLE "CATALOG" (
    id integer NOT NULL DEFAULT nextval('"CATALOG_id_seq"') PRIMARY KEY,
    code_lang integer,
    domain char(32),
    txt_code char(32),
    txt_name varchar(64),
    full_name varchar(64),
    access char(1),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE "GEO_BORDER" (
    id integer NOT NULL PRIMARY KEY,
    txt_code char(32),
    txt_name varchar(64),
    avia_code char(32),
    world_region char(3)
);

CREATE TABLE "GEO_BORDER_USE" (
    state integer NOT NULL,
    segment integer NOT NULL,
    seqnr integer NOT NULL,
    PRIMARY KEY (state, seqnr)
);

-- Border vertices are kept in radians (not packed), in id order within a segment.
CREATE TABLE "GEO_VERTEX" (
    id integer NOT NULL DEFAULT nextval('s_vertex') PRIMARY KEY,
    segment integer NOT NULL,
    geo_lat double precision,
    geo_long double precision
);

CREATE TABLE "AIRAC" (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    number integer NOT NULL UNIQUE
);

-- One row per object id; the exchange formats identify an object by uid.
CREATE TABLE "$global" (
    id integer NOT NULL PRIMARY KEY,
    uid uuid NOT NULL DEFAULT gen_random_uuid(),
    tablename varchar(64)
);

CREATE TABLE source_info (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    object integer,
    source code_source_info,
    information varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE "TIMETABLE" (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    object integer,
    code_work_hr code_type_timetable,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE "TIMESHEET" (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    timetable integer,
    code_time_ref code_time_ref,
    date_valid_wef date,
    date_valid_til date,
    code_day code_day,
    code_day_til code_day,
    time_wef time,
    time_rel_event_wef integer,
    code_comb_wef code_comb,
    code_event_wef code_event,
    time_til time,
    time_rel_event_til integer,
    code_event_til code_event,
    code_comb_til code_comb,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE "ADDRESS" (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    object integer,
    code_type code_type_address,
    txt_address varchar(100),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE population (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    region integer,
    txt_city varchar(100),
    geo_lat_c double precision,
    geo_long_c double precision,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE ad_hp_point (
    adhp integer NOT NULL,
    point integer NOT NULL,
    PRIMARY KEY (adhp, point)
);

CREATE TABLE significant_point (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    airac integer,
    mode char(1) DEFAULT 'W',
    data_wef date,
    data_til date,
    border integer,
    point_type integer,
    txt_name varchar(64),
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_mag_var double precision,
    date_mag_var integer,
    adhp integer,
    txt_name_alt varchar(64),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE vor (
    id integer NOT NULL PRIMARY KEY,
    org_auth integer,
    code_id varchar(4),
    code_type code_type_vor,
    val_freq double precision,
    uom_freq uom_freq,
    code_type_north code_type_north,
    val_declination double precision,
    code_em code_em_nav,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_dist_ver uom_dist_ver,
    txt_ver_datum varchar(1000),
    valid char(1) DEFAULT 'Y',
    geo_lat_pos double precision,
    geo_long_pos double precision
);

CREATE TABLE ndb (
    id integer NOT NULL PRIMARY KEY,
    org_auth integer,
    code_id varchar(4),
    val_freq double precision,
    uom_freq uom_freq,
    code_class code_class_ndb,
    code_psn_ils code_psn_ils,
    code_em code_em_nav,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_dist_ver uom_dist_ver,
    txt_ver_datum varchar(1000),
    valid char(1) DEFAULT 'Y',
    geo_lat_pos double precision,
    geo_long_pos double precision,
    rwydir integer,
    val_dist_der double precision,
    uom_dist_der uom_dist_horz
);

CREATE TABLE tacan (
    id integer NOT NULL PRIMARY KEY,
    org_auth integer,
    code_id varchar(4),
    code_channel varchar(4),
    val_declination double precision,
    code_em code_em_nav,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_dist_ver uom_dist_ver,
    txt_ver_datum varchar(1000),
    valid char(1) DEFAULT 'Y',
    geo_lat_pos double precision,
    geo_long_pos double precision
);

CREATE TABLE designated_point (
    id integer NOT NULL PRIMARY KEY,
    code_id varchar(5),
    code_type code_type_desig_pt,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE dme (
    id integer NOT NULL PRIMARY KEY,
    mls integer,
    code_id varchar(4),
    code_type code_type_dme,
    code_channel varchar(4),
    val_ghost_freq double precision,
    uom_ghost_freq uom_freq,
    val_displace double precision,
    uom_displace uom_dist_horz,
    code_em code_em_nav,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_dist_ver uom_dist_ver,
    txt_ver_datum varchar(1000),
    valid char(1) DEFAULT 'Y',
    geo_lat_pos double precision,
    geo_long_pos double precision
);

CREATE TABLE mkr (
    id integer NOT NULL PRIMARY KEY,
    ils integer,
    code_id code_id_mkr,
    code_class code_class_mkr,
    code_psn_ils code_psn_ils,
    val_freq double precision,
    uom_freq uom_freq,
    val_axis_brg double precision,
    code_em code_em_nav,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_dist_ver uom_dist_ver,
    txt_ver_datum varchar(1000),
    valid char(1) DEFAULT 'Y',
    geo_lat_pos double precision,
    geo_long_pos double precision
);

CREATE TABLE en_route_rte (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    airac integer,
    mode char(1) DEFAULT 'W',
    data_wef date,
    data_til date,
    txt_desig varchar(6),
    txt_loc_desig varchar(16),
    txt_rmk varchar(1000),
    val_upper_m double precision,
    val_lower_m double precision,
    valid char(1) DEFAULT 'Y',
    flight_type code_type_flt_rule,
    code_ops code_type_mil_ops,
    code_type code_type_rte
);

CREATE TABLE rte_seg (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    route integer,
    seqnr integer,
    point integer,
    code_rep_atc code_rep_atc,
    code_rvsm code_yes_no,
    code_type code_type_rte,
    code_rnp code_rnp,
    code_lvl code_lvl,
    code_class_acft code_class_acft,
    code_intl code_intl_rte,
    code_type_flt_rule code_type_flt_rule,
    code_civ code_mil,
    val_dist_ver_upper double precision,
    uom_dist_ver_upper uom_dist_ver,
    code_dist_ver_upper code_dist_ver,
    val_dist_ver_lower double precision,
    uom_dist_ver_lower uom_dist_ver,
    code_dist_ver_lower code_dist_ver,
    val_dist_ver_mnm double precision,
    uom_dist_ver_mnm uom_dist_ver,
    code_dist_ver_mnm code_dist_ver,
    val_dist_ver_lower_ovrde double precision,
    uom_dist_ver_lower_ovrde uom_dist_ver,
    code_dist_ver_lower_ovrde code_dist_ver,
    val_wid double precision,
    uom_wid uom_dist_horz,
    code_type_path code_type_path,
    val_len double precision,
    val_cop_dist double precision,
    uom_dist uom_dist_horz,
    val_true_track double precision,
    val_mag_track double precision,
    val_revers_true_track double precision,
    val_revers_mag_track double precision,
    border integer,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE rte_seg_use (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    segment integer,
    code_rte_avbl code_rte_avbl,
    code_dir code_dir,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE rte_seg_use_lvl (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    segment_used integer,
    associated_with integer,
    val_dist_ver_upper double precision,
    uom_dist_ver_upper uom_dist_ver,
    code_dist_ver_upper code_dist_ver,
    val_dist_ver_lower double precision,
    uom_dist_ver_lower uom_dist_ver,
    code_dist_ver_lower code_dist_ver,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE airspace (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    airac integer,
    mode char(1) DEFAULT 'W',
    data_wef date,
    data_til date,
    border integer,
    adhp integer,
    code_type code_type_as,
    code_id varchar(16),
    txt_name varchar(64),
    code_border_type code_border_type,
    code_class code_class_as,
    code_activity code_activity,
    code_mil code_mil,
    val_dist_ver_upper double precision,
    uom_dist_ver_upper uom_dist_ver,
    code_dist_ver_upper code_dist_ver,
    val_dist_ver_lower double precision,
    uom_dist_ver_lower uom_dist_ver,
    code_dist_ver_lower code_dist_ver,
    val_dist_ver_mnm double precision,
    uom_dist_ver_mnm uom_dist_ver,
    code_dist_ver_mnm code_dist_ver,
    val_lower_limit integer,
    code_id_alt varchar(16),
    txt_name_alt varchar(64),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE airspace_border_vertex (
    id integer NOT NULL DEFAULT nextval('s_vertex') PRIMARY KEY,
    space integer,
    seqnr integer,
    code_type code_type_airspace_vertex,
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    geo_lat_arc double precision,
    geo_long_arc double precision,
    val_radius_arc double precision,
    uom_radius_arc uom_dist_horz,
    border_as integer,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE airspace_circle_vertex (
    id integer NOT NULL PRIMARY KEY,
    geo_lat_cen double precision,
    geo_long_cen double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_radius double precision,
    uom_radius uom_dist_horz,
    val_compression double precision,
    val_azimuth double precision,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE airspace_corridor (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    space integer,
    val_width double precision,
    uom_width uom_dist_horz,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE airspace_cline_vertex (
    id integer NOT NULL DEFAULT nextval('s_vertex') PRIMARY KEY,
    corridor integer,
    seqnr integer,
    code_type code_type_airspace_vertex,
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    geo_lat_arc double precision,
    geo_long_arc double precision,
    val_radius_arc double precision,
    uom_radius_arc uom_dist_horz,
    border_as integer,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE service (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    unit integer,
    refid integer,
    code_type code_type_ser,
    code_source code_source_ser,
    geo_lat double precision,
    geo_long double precision,
    code_radar code_yes_no,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_dist_ver uom_dist_ver,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE frequency (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    service integer,
    val_freq_trans double precision,
    val_freq_rec double precision,
    uom_freq uom_freq,
    code_type code_type_freq,
    code_em code_em_rdo,
    code_selcal code_yes_no,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE callsign_detail (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    frequency integer,
    txt_call_sign varchar(64),
    code_lang code_lang,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE spec_nav_sys (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    org_auth integer,
    code_type code_type_spec_nav_sys,
    code_id varchar(16),
    txt_name varchar(64),
    txt_descr varchar(64),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE spec_nav_station (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    navsys integer,
    border integer,
    txt_name varchar(64),
    code_type_ser code_type_ser_spec_nav,
    val_freq double precision,
    uom_freq uom_freq,
    val_delay_emo double precision,
    uom_power uom_power,
    val_power double precision,
    val_delay_code integer,
    code_em code_em_nav,
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_dist_ver uom_dist_ver,
    txt_ver_datum varchar(1000),
    txt_rmk varchar(1000),
    txt_time varchar(64),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE ad_hp (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    org_auth integer,
    code_id varchar(6),
    code_ops code_type_mil_ops,
    txt_name varchar(64),
    code_icao char(4),
    code_iata char(3),
    code_type code_type_ad_hp,
    txt_descr_ref_pt varchar(1000),
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_dist_ver uom_dist_ver,
    txt_ver_datum varchar(1000),
    txt_name_city_ser varchar(64),
    txt_descr_site varchar(64),
    val_mag_var double precision,
    val_mag_var_chg double precision,
    date_mag_var integer,
    val_ref_t double precision,
    uom_ref_t uom_t,
    txt_name_admin varchar(1000),
    txt_descr_acl varchar(1000),
    txt_descr_sry_pwr varchar(1000),
    txt_descr_wdi varchar(1000),
    txt_descr_ldi varchar(1000),
    status code_sts_sfc,
    val_transition_alt double precision,
    uom_transition_alt uom_dist_ver,
    protect code_yes_no,
    txt_rmk varchar(1000),
    mode char(1) DEFAULT 'W',
    border integer,
    txt_name_alt varchar(64),
    txt_descr_ref_pt_alt varchar(64),
    txt_descr_site_alt varchar(64),
    txt_descr_acl_alt varchar(64),
    txt_descr_sry_pwr_alt varchar(64),
    txt_descr_wdi_alt varchar(64),
    txt_descr_ldi_alt varchar(64),
    city integer,
    flight_type code_type_flt_rule,
    valid char(1) DEFAULT 'Y',
    code_ngea_class code_ngea_class,
    val_ref_t13 double precision
);

CREATE TABLE ad_hp_gnd_ser (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    adhp integer,
    code_type code_type_ser_ad,
    code_cat code_cat_fire_ad,
    txt_descr_fac varchar(1000),
    txt_rmk varchar(1000),
    txt_time varchar(64),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE fuel (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    adhp integer,
    code_cat code_cat_fuel,
    txt_descr varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE oil (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    adhp integer,
    code_cat code_cat_oil,
    txt_descr varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE passenger_facility (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    adhp integer,
    code_type code_type_pax_fac,
    txt_descr varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE unit (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    org_auth integer,
    adhp integer,
    txt_name varchar(64),
    code_type code_type_unit,
    code_class code_class_unit,
    code_id varchar(12),
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    txt_rmk varchar(1000),
    border integer,
    txt_time varchar(64),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE meteo_work (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    unit integer,
    observation varchar(64),
    observ_freq_min double precision,
    code_report code_type_meteo_report,
    climat_info code_yes_no,
    observ_locate code_type_meteo_locate,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE udf (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    adhp integer,
    sign_id integer,
    org_auth integer,
    name_udf varchar(64),
    code_id varchar(64),
    geo_lat_pos double precision,
    geo_long_pos double precision,
    val_freq double precision,
    uom_freq uom_freq,
    val_max_dist double precision,
    uom_max_dist uom_dist_horz,
    val_angle_accuracy double precision,
    send_info integer,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_dist_ver uom_dist_ver,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE rwy (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    adhp integer,
    txt_desig varchar(16),
    val_len_strip double precision,
    val_wid_strip double precision,
    val_len_offset double precision,
    val_wid_offset double precision,
    uom_dim_strip uom_dist_horz,
    code_composition code_composition_sfc,
    code_cond_sfc code_cond_sfc,
    code_sts code_sts_sfc,
    txt_profile varchar(1000),
    txt_marking varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y',
    mode char(1) DEFAULT 'W',
    code_ngea_class code_ngea_class,
    val_traverse_slope double precision,
    val_len_nominal double precision,
    val_wid_nominal double precision
);

CREATE TABLE rwy_direction (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    rwy integer,
    txt_desig varchar(1000),
    val_true_brg double precision,
    val_mag_brg double precision,
    val_elev_tdz double precision,
    val_elev_tdz_accuracy double precision,
    uom_elev_tdz uom_elev,
    val_dur_tax integer,
    code_type_vasis code_type_vasis,
    val_slope_angle_gp_vasis double precision,
    val_meht double precision,
    uom_meht uom_elev,
    txt_descr_arst_dvc varchar(1000),
    txt_descr_rvr varchar(1000),
    code_vfr_pattern code_dir_turn,
    txt_rmk varchar(1000),
    code_psn_vasis code_psn_vasis,
    no_box_vasis integer,
    code_portable_vasis code_yes_no,
    val_slope_obstacle double precision,
    valid char(1) DEFAULT 'Y',
    is_offset integer
);

CREATE TABLE rwy_geometry (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    rwy integer,
    seqnr integer,
    val_len double precision,
    val_wid double precision,
    uom_dim_rwy uom_dist_horz,
    code_strength code_strength_sfc,
    txt_descr_strength varchar(1000),
    valid char(1) DEFAULT 'Y',
    code_composition code_composition_sfc,
    txt_rmk varchar(1000)
);

CREATE TABLE rwy_cline_point (
    id integer NOT NULL DEFAULT nextval('s_vertex') PRIMARY KEY,
    rwy integer,
    seqnr integer,
    rwydir integer,
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    horz_dist double precision,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_elev uom_elev,
    txt_ver_datum varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y',
    txt_desig varchar(16)
);

CREATE TABLE rwy_direction_decl_dist (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    adhp integer,
    rwydir integer,
    twy integer,
    code_type code_type_decl_dist_rwy,
    code_day_period code_day_period,
    val_dist double precision,
    uom_dist uom_dist_horz,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE swy (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    adhp integer,
    rwydir integer,
    val_len double precision,
    val_wid double precision,
    uom_dim uom_dist_horz,
    code_composition code_composition_sfc,
    code_cond_sfc code_cond_sfc,
    code_strength code_strength_sfc,
    txt_descr_strength varchar(1000),
    code_sts code_sts_sfc,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE twy (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    adhp integer,
    code_type code_type_twy,
    txt_desig varchar(1000),
    val_wid double precision,
    uom_wid uom_dist_horz,
    code_composition code_composition_sfc,
    code_cond_sfc code_cond_sfc,
    code_strength code_strength_sfc,
    txt_descr_strength varchar(1000),
    code_sts code_sts_sfc,
    txt_marking varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y',
    mode char(1) DEFAULT 'W',
    acft_index integer,
    acft_wingspan integer,
    acft_chassis_track double precision,
    val_left_buffer double precision,
    val_right_buffer double precision,
    direct integer,
    max_speed double precision,
    uom_speed uom_speed
);

CREATE TABLE twy_cline_point (
    id integer NOT NULL DEFAULT nextval('s_vertex') PRIMARY KEY,
    twy integer,
    seqnr integer,
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_elev uom_elev,
    txt_ver_datum varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y',
    txt_desig varchar(16)
);

CREATE TABLE twy_holding_position (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    twy_cline_pt integer,
    before_rwy integer,
    txt_marking varchar(1000),
    txt_lgt varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y',
    uid uuid DEFAULT gen_random_uuid(),
    code_cat code_cat_hold_pos
);

CREATE TABLE apron (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    adhp integer,
    txt_name varchar(64),
    code_composition code_composition_sfc,
    code_cond_sfc code_cond_sfc,
    code_strength code_strength_sfc,
    txt_descr_strength varchar(1000),
    code_sts code_sts_sfc,
    txt_marking varchar(1000),
    txt_lgt varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y',
    mode char(1) DEFAULT 'W',
    code_type code_type_apron,
    is_jetway integer,
    is_towing integer,
    is_docking integer,
    is_gndpower integer,
    val_len double precision,
    val_wid double precision,
    uom_dist uom_dist_horz,
    val_elev double precision,
    uom_elev uom_elev
);

CREATE TABLE gate_stand (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    adhp integer,
    apron integer,
    txt_desig varchar(16),
    code_type code_type_stand,
    txt_descr_restr_use varchar(1000),
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_elev uom_elev,
    txt_ver_datum varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE tlof (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    adhp integer,
    txt_desig varchar(1000),
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_dist_ver uom_dist_ver,
    txt_ver_datum varchar(1000),
    val_len double precision,
    val_wid double precision,
    uom_dim uom_dist_horz,
    val_slope double precision,
    code_composition code_composition_sfc,
    code_cond_sfc code_cond_sfc,
    code_strength code_strength_sfc,
    txt_descr_strength varchar(1000),
    code_class_hel code_class_hel,
    txt_marking varchar(1000),
    code_sts code_sts_sfc,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE fato (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    tlof integer,
    txt_name varchar(64),
    val_len double precision,
    val_wid double precision,
    uom_dim uom_dist_horz,
    code_composition code_composition_sfc,
    code_cond_sfc code_cond_sfc,
    code_strength code_strength_sfc,
    txt_descr_strength varchar(1000),
    txt_profile varchar(1000),
    txt_marking varchar(1000),
    code_sts code_sts_sfc,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE fato_direction (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    fato integer,
    txt_desig varchar(1000),
    val_true_brg double precision,
    val_mag_brg double precision,
    code_type_vasis code_type_vasis,
    txt_descr_psn_vasis varchar(1000),
    val_slope_angle_gp_vasis double precision,
    val_meht double precision,
    uom_meht uom_elev,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE fato_cline_point (
    id integer NOT NULL DEFAULT nextval('s_vertex') PRIMARY KEY,
    fato integer,
    seqnr integer,
    fatodir integer,
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    horz_dist double precision,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_dist_ver uom_dist_ver,
    txt_ver_datum varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y',
    txt_desig varchar(16)
);

CREATE TABLE ad_hp_surface_border (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    adhp integer,
    object integer,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_elev uom_elev,
    txt_rmk varchar(1000),
    border_type code_type_surface,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE ad_hp_surface_vertex (
    id integer NOT NULL DEFAULT nextval('s_vertex') PRIMARY KEY,
    border integer,
    seqnr integer,
    geo_lat double precision,
    geo_long double precision,
    val_elev double precision,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE ad_hp_ruddering (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    adhp integer,
    gate integer,
    twyid integer,
    code_type code_type_ruddering,
    uom_elev uom_elev,
    txt_rmk varchar(1000),
    code_datum code_datum,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE ad_hp_ruddering_cline_vertex (
    id integer NOT NULL DEFAULT nextval('s_vertex') PRIMARY KEY,
    ruddering integer,
    seqnr integer,
    code_type code_type_vertex,
    geo_lat double precision,
    geo_long double precision,
    geo_lat_arc double precision,
    geo_long_arc double precision,
    radius double precision,
    val_elev double precision,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE landing_protection_area (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    adhp integer,
    object integer,
    code_type code_type_protect_area,
    val_len double precision,
    val_wid double precision,
    uom_dim uom_dist_horz,
    code_composition code_composition_sfc,
    code_sts code_sts_sfc,
    txt_lgt varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y',
    txt_desig varchar(16),
    is_light integer,
    code_strength code_strength_sfc,
    txt_descr_strength varchar(1000)
);

CREATE TABLE ils (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    adhp integer,
    rwydir integer,
    code_cat code_cat_ldg_aid,
    data_wef date,
    data_til date,
    channel integer,
    orgauth integer,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y',
    mode char(1) DEFAULT 'W'
);

CREATE TABLE ils_gp (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    ils integer,
    val_freq double precision,
    uom_freq uom_freq,
    code_em code_em_nav,
    val_slope double precision,
    val_rdh double precision,
    uom_rdh uom_elev,
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    txt_ver_datum varchar(1000),
    uom_elev uom_elev,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE ils_llz (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    ils integer,
    code_id varchar(4),
    val_freq double precision,
    uom_freq uom_freq,
    code_em code_em_nav,
    val_mag_brg double precision,
    val_true_brg double precision,
    val_wid_course double precision,
    code_type_use_back code_type_use_back_ils,
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    txt_ver_datum varchar(1000),
    uom_elev uom_elev,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE mls (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    adhp integer,
    data_til date,
    orgauth integer,
    data_wef date,
    code_id varchar(4),
    code_cat code_cat_ldg_aid,
    code_channel integer,
    txt_rmk varchar(1000),
    txt_name varchar(64),
    code_mil code_mil,
    valid char(1) DEFAULT 'Y',
    mode char(1) DEFAULT 'W',
    rwydir integer
);

CREATE TABLE mls_azimuth (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    mls integer,
    code_type code_type_azm,
    val_true_brg double precision,
    val_mag_brg double precision,
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    txt_ver_datum varchar(1000),
    val_angle_prop_left double precision,
    val_angle_prop_right double precision,
    val_angle_cover_left double precision,
    val_angle_cover_right double precision,
    uom_elev uom_elev,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE mls_elevation (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    mls integer,
    val_angle_nml double precision,
    val_angle_mnm double precision,
    val_angle_span double precision,
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_elev uom_elev,
    txt_ver_datum varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE surface_lgt_sys (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    adhp integer,
    locate integer,
    code_psn_twy code_psn_twy,
    code_psn_tlof code_psn_tlof,
    code_psn_fato_rwy code_psn_rwy,
    txt_descr varchar(1000),
    txt_descr_emerg varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE surface_lgt_group (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    light_sys integer,
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    no_length integer,
    val_len_spacing double precision,
    no_width integer,
    val_wid_spacing double precision,
    uom_dist uom_dist_horz,
    code_symmetry code_yes_no,
    code_intst code_intst_lgt,
    code_colour code_colour,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE rwy_direction_als (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    rwydir integer,
    code_type code_type_als_rwy,
    val_len double precision,
    uom_len uom_dist_horz,
    code_intst code_intst_lgt,
    code_sequenced_flash code_yes_no,
    txt_descr_flash varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE fato_direction_als (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    fatodir integer,
    code_type code_type_als_rwy,
    val_len double precision,
    uom_len uom_dist_horz,
    code_intst code_intst_lgt,
    code_sequenced_flash code_yes_no,
    txt_descr_flash varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE aero_gnd_lgt (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    adhp integer,
    direct integer,
    txt_name varchar(64),
    code_type code_type_aero_lgt,
    txt_descr_charact varchar(1000),
    geo_lat double precision,
    geo_long double precision,
    code_datum code_datum,
    val_geo_accuracy double precision,
    uom_geo_accuracy uom_dist_horz,
    val_elev double precision,
    val_elev_accuracy double precision,
    val_geoid_undulation double precision,
    uom_elev uom_elev,
    txt_rmk varchar(1000),
    code_id varchar(4),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE adhp_meteominimum (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    rwydir integer,
    code_cat_acft code_cat_acft,
    approach code_yes_no,
    code_takeoff code_meteo_takeoff,
    code_approach code_meteo_approach,
    val_height double precision,
    uom_height uom_elev,
    val_mm double precision,
    uom_mm uom_dist_horz,
    txt_descr varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE msa_group (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    object integer,
    code_type_angle code_type_angle_brg,
    code_ref_angle code_ref_angle,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE msa (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    msagroup integer,
    val_angle_fm double precision,
    val_angle_to double precision,
    val_dist_inner double precision,
    val_dist_outer double precision,
    uom_dist_horz uom_dist_horz,
    val_dist_ver double precision,
    uom_elev uom_elev,
    code_dist_ver code_dist_ver,
    valid char(1) DEFAULT 'Y',
    txt_rmk varchar(1000)
);

CREATE TABLE obstacle_in (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    object integer,
    obstacle integer,
    val_dist double precision,
    uom_dist_horz uom_dist_horz,
    val_brg_thr double precision,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE obstacle_dir (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    obstacle integer,
    rwydir integer,
    fatodir integer,
    code_type_ops code_type_ops,
    val_dist_thr double precision,
    val_dist_along_cline double precision,
    val_dist_to_cline double precision,
    uom_dist_horz uom_dist_horz,
    val_brg_thr double precision,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE sid (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    rwydir integer,
    airac integer,
    data_wef date,
    data_til date,
    txt_desig varchar(7),
    code_cat_acft code_cat_acft,
    code_rnp code_rnp,
    txt_descr_com_fail varchar(1000),
    code_trans_id integer,
    code_type_rte code_type_sid,
    code_rte_avbl code_rte_avbl,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y',
    mode char(1) DEFAULT 'W',
    adhp integer
);

CREATE TABLE star (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    rwydir integer,
    airac integer,
    data_wef date,
    data_til date,
    txt_desig varchar(7),
    code_cat_acft code_cat_acft,
    code_trans_id integer,
    code_rnp code_rnp,
    txt_descr_com_fail varchar(1000),
    code_type_rte code_type_star,
    code_rte_avbl code_rte_avbl,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y',
    mode char(1) DEFAULT 'W',
    adhp integer
);

CREATE TABLE iap (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    rwydir integer,
    base_ils integer,
    data_wef date,
    data_til date,
    txt_desig varchar(7),
    airac integer,
    code_cat_acft code_cat_acft,
    code_rnp code_rnp,
    txt_descr_com_fail varchar(1000),
    code_trans_id integer,
    code_type_rte code_type_iap,
    code_rte_avbl code_rte_avbl,
    txt_descr_miss varchar(1000),
    valid char(1) DEFAULT 'Y',
    mode char(1) DEFAULT 'W',
    txt_rmk varchar(1000),
    adhp integer
);

CREATE TABLE procedure_leg (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    route integer,
    point integer,
    base_nav integer,
    seqnr integer,
    code_phase code_phase_proc,
    code_type code_type_proc_path,
    val_course double precision,
    code_type_course code_type_course,
    code_dir_turn code_dir_turn,
    code_turn_valid code_yes_no,
    code_descr_dist_ver code_descr_dist_ver,
    val_dist_ver_upper double precision,
    uom_dist_ver_upper uom_dist_ver,
    code_dist_ver_upper code_dist_ver,
    val_dist_ver_lower double precision,
    uom_dist_ver_lower uom_dist_ver,
    code_dist_ver_lower code_dist_ver,
    val_ver_angle double precision,
    val_speed_limit double precision,
    uom_speed uom_speed,
    code_speed_ref code_speed_ref,
    val_dist double precision,
    val_dur integer,
    uom_dur uom_dur,
    val_theta double precision,
    val_rho double precision,
    val_bank_angle double precision,
    uom_dist_horz uom_dist_horz,
    code_rep_atc code_rep_atc,
    code_role_fix code_iap_fix,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE oca_och (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    iap integer,
    code_cat_acft code_cat_acft,
    code_type_apch code_type_apch_proc,
    val_oca double precision,
    val_och double precision,
    code_ref_och code_ref_och,
    uom_elev uom_elev,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE holding_procedure (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    object integer,
    airac integer,
    data_wef date,
    data_til date,
    code_trans_id integer,
    star_to integer,
    code_type_rte code_type_hold_proc,
    txt_desig varchar(1000),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y',
    mode char(1) DEFAULT 'W',
    out_course double precision,
    code_course code_type_course,
    in_course double precision,
    turn_dir code_dir_turn,
    upper_limit_amsl double precision,
    upper_limit_ref code_dist_ver,
    lower_limit_amsl double precision,
    lower_limit_ref code_dist_ver,
    speed_limit double precision,
    speed_ref code_speed_ref,
    val_dur integer,
    uom_dur uom_dur,
    val_len double precision,
    uom_len uom_dist_horz,
    uom_upper uom_dist_ver,
    uom_lower uom_dist_ver,
    val_wid double precision,
    val_radius double precision,
    level code_lvl,
    level_use code_hold_use
);

CREATE TABLE obstacle (
    id integer NOT NULL DEFAULT nextval('s_obstacle') PRIMARY KEY,
    border integer,
    code_id varchar(16),
    txt_name varchar(64),
    code_type code_type_obstacle,
    light_mode code_light_mode,
    light_color code_colour,
    mark_pattern code_obstacle_pattern,
    mark_first_color code_colour_marked,
    mark_second_color code_colour_marked,
    code_status code_constr_status,
    group_of code_yes_no,
    code_metric code_metric,
    part_of integer,
    box_len double precision,
    box_wid double precision,
    uom_len uom_dist_horz,
    mobile code_yes_no,
    frangible code_yes_no,
    txt_rmk varchar(1000),
    mode char(1) DEFAULT 'W',
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE constr_time (
    id integer NOT NULL DEFAULT nextval('s_obstacle') PRIMARY KEY,
    obstacle integer,
    seqnr integer,
    work_hr date,
    code_datum code_datum,
    val_hgt double precision,
    uom_elev uom_elev,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE obstacle_vertex (
    id integer NOT NULL DEFAULT nextval('s_vertex') PRIMARY KEY,
    obst_constr integer,
    seqnr integer,
    geo_lat double precision,
    geo_long double precision,
    val_elev double precision,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE org_auth (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    parrent integer,
    txt_name varchar(64),
    code_type code_type_org,
    code_id varchar(12),
    txt_rmk varchar(1000),
    state integer,
    txt_time varchar(64),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE officicals (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    belong integer,
    code_id char(8),
    post_name varchar(64),
    first_name varchar(64),
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE activity_restriction (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    border integer,
    state_org integer,
    org_auth integer,
    acft_reg integer,
    data_wef date,
    data_til date,
    action code_act_restriction,
    usage code_usage_limitation,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE aircraft_org (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    acft_reg integer,
    org_auth integer,
    data_wef date,
    data_til date,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE aircraft (
    id integer NOT NULL DEFAULT nextval('s_owner') PRIMARY KEY,
    manufacturer integer,
    code_icao char(10),
    model_name varchar(64),
    code_type code_type_acft,
    code_capability code_type_acft_cap,
    turbulance code_acft_turbulance,
    code_engine char(32),
    code_type_engine code_type_acft_engine,
    code_engine_no code_acft_engine_no,
    code_cat_acft code_cat_acft,
    val_pressure double precision,
    uom_pressure uom_pressure,
    crew_count integer,
    val_len_m double precision,
    val_height_m double precision,
    val_len_wing double precision,
    val_pass_place integer,
    val_fuel_weight integer,
    val_charge_fuel_hour integer,
    uom_fuel_weight uom_weight,
    val_len_start double precision,
    val_len_run double precision,
    uom_len uom_dist_horz,
    val_dist_ceiling double precision,
    uom_dist_ceiling uom_dist_ver,
    val_max_dist double precision,
    uom_max_dist uom_dist_horz,
    val_cruiser_speed double precision,
    val_circle_speed double precision,
    uom_speed uom_speed,
    txt_rmk varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE aircraft_acn (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    acft integer,
    val_weight integer,
    uom_weight uom_weight,
    ridig_a double precision,
    ridig_b double precision,
    ridig_c double precision,
    ridig_d double precision,
    soft_a double precision,
    soft_b double precision,
    soft_c double precision,
    soft_d double precision,
    uom_acn uom_acn,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE flight_class (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    acft integer,
    code_type code_flt_type,
    code_rule code_type_flt_rule,
    code_status code_flt_status,
    code_mil code_mil,
    code_origin code_origin,
    code_purpose code_purpose,
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE adhp_acft_usage (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    adhp integer,
    acft integer,
    usage code_adhp_usage_acft,
    val_limit_weight integer,
    uom_weight uom_weight,
    txt_descr varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE aircraft_meteominimum (
    id integer NOT NULL DEFAULT nextval('s_child') PRIMARY KEY,
    acft integer,
    code_aircraft code_meteo_aircraft,
    val_height double precision,
    uom_height uom_elev,
    val_mm double precision,
    uom_mm uom_dist_horz,
    txt_descr varchar(1000),
    valid char(1) DEFAULT 'Y'
);

CREATE TABLE aircraft_register (
    id integer NOT NULL DEFAULT nextval('s_catalog') PRIMARY KEY,
    acft integer,
    border integer,
    register_nr varchar(32),
    register_data date,
    valid char(1) DEFAULT 'Y'
);

-- Keys of the links between tables and of the columns the lists filter on.
CREATE INDEX ON "GEO_BORDER_USE" (state);
CREATE INDEX ON "GEO_BORDER_USE" (segment);
CREATE INDEX ON "GEO_VERTEX" (segment);
CREATE INDEX ON source_info (object);
CREATE INDEX ON "TIMETABLE" (object);
CREATE INDEX ON "TIMESHEET" (timetable);
CREATE INDEX ON "ADDRESS" (object);
CREATE INDEX ON population (region);
CREATE INDEX ON ad_hp_point (adhp);
CREATE INDEX ON ad_hp_point (point);
CREATE INDEX ON significant_point (border);
CREATE INDEX ON significant_point (adhp);
CREATE INDEX ON vor (org_auth);
CREATE INDEX ON ndb (org_auth);
CREATE INDEX ON ndb (rwydir);
CREATE INDEX ON tacan (org_auth);
CREATE INDEX ON dme (mls);
CREATE INDEX ON mkr (ils);
CREATE INDEX ON rte_seg (route);
CREATE INDEX ON rte_seg (point);
CREATE INDEX ON rte_seg (border);
CREATE INDEX ON rte_seg_use (segment);
CREATE INDEX ON rte_seg_use_lvl (segment_used);
CREATE INDEX ON airspace (border);
CREATE INDEX ON airspace (adhp);
CREATE INDEX ON airspace_border_vertex (space);
CREATE INDEX ON airspace_corridor (space);
CREATE INDEX ON airspace_cline_vertex (corridor);
CREATE INDEX ON service (unit);
CREATE INDEX ON service (refid);
CREATE INDEX ON frequency (service);
CREATE INDEX ON callsign_detail (frequency);
CREATE INDEX ON spec_nav_sys (org_auth);
CREATE INDEX ON spec_nav_station (navsys);
CREATE INDEX ON spec_nav_station (border);
CREATE INDEX ON ad_hp (org_auth);
CREATE INDEX ON ad_hp (border);
CREATE INDEX ON ad_hp (city);
CREATE INDEX ON ad_hp_gnd_ser (adhp);
CREATE INDEX ON fuel (adhp);
CREATE INDEX ON oil (adhp);
CREATE INDEX ON passenger_facility (adhp);
CREATE INDEX ON unit (org_auth);
CREATE INDEX ON unit (adhp);
CREATE INDEX ON unit (border);
CREATE INDEX ON meteo_work (unit);
CREATE INDEX ON udf (adhp);
CREATE INDEX ON udf (sign_id);
CREATE INDEX ON udf (org_auth);
CREATE INDEX ON rwy (adhp);
CREATE INDEX ON rwy_direction (rwy);
CREATE INDEX ON rwy_geometry (rwy);
CREATE INDEX ON rwy_cline_point (rwy);
CREATE INDEX ON rwy_cline_point (rwydir);
CREATE INDEX ON rwy_direction_decl_dist (adhp);
CREATE INDEX ON rwy_direction_decl_dist (rwydir);
CREATE INDEX ON rwy_direction_decl_dist (twy);
CREATE INDEX ON swy (adhp);
CREATE INDEX ON swy (rwydir);
CREATE INDEX ON twy (adhp);
CREATE INDEX ON twy (direct);
CREATE INDEX ON twy_cline_point (twy);
CREATE INDEX ON twy_holding_position (twy_cline_pt);
CREATE INDEX ON twy_holding_position (before_rwy);
CREATE INDEX ON apron (adhp);
CREATE INDEX ON gate_stand (adhp);
CREATE INDEX ON gate_stand (apron);
CREATE INDEX ON tlof (adhp);
CREATE INDEX ON fato (tlof);
CREATE INDEX ON fato_direction (fato);
CREATE INDEX ON fato_cline_point (fato);
CREATE INDEX ON fato_cline_point (fatodir);
CREATE INDEX ON ad_hp_surface_border (adhp);
CREATE INDEX ON ad_hp_surface_border (object);
CREATE INDEX ON ad_hp_surface_vertex (border);
CREATE INDEX ON ad_hp_ruddering (adhp);
CREATE INDEX ON ad_hp_ruddering (gate);
CREATE INDEX ON ad_hp_ruddering (twyid);
CREATE INDEX ON ad_hp_ruddering_cline_vertex (ruddering);
CREATE INDEX ON landing_protection_area (adhp);
CREATE INDEX ON landing_protection_area (object);
CREATE INDEX ON ils (adhp);
CREATE INDEX ON ils (rwydir);
CREATE INDEX ON ils (orgauth);
CREATE INDEX ON ils_gp (ils);
CREATE INDEX ON ils_llz (ils);
CREATE INDEX ON mls (adhp);
CREATE INDEX ON mls (orgauth);
CREATE INDEX ON mls (rwydir);
CREATE INDEX ON mls_azimuth (mls);
CREATE INDEX ON mls_elevation (mls);
CREATE INDEX ON surface_lgt_sys (adhp);
CREATE INDEX ON surface_lgt_sys (locate);
CREATE INDEX ON surface_lgt_group (light_sys);
CREATE INDEX ON rwy_direction_als (rwydir);
CREATE INDEX ON fato_direction_als (fatodir);
CREATE INDEX ON aero_gnd_lgt (adhp);
CREATE INDEX ON aero_gnd_lgt (direct);
CREATE INDEX ON adhp_meteominimum (rwydir);
CREATE INDEX ON msa_group (object);
CREATE INDEX ON msa (msagroup);
CREATE INDEX ON obstacle_in (object);
CREATE INDEX ON obstacle_in (obstacle);
CREATE INDEX ON obstacle_dir (obstacle);
CREATE INDEX ON obstacle_dir (rwydir);
CREATE INDEX ON obstacle_dir (fatodir);
CREATE INDEX ON sid (rwydir);
CREATE INDEX ON sid (code_trans_id);
CREATE INDEX ON sid (adhp);
CREATE INDEX ON star (rwydir);
CREATE INDEX ON star (code_trans_id);
CREATE INDEX ON star (adhp);
CREATE INDEX ON iap (rwydir);
CREATE INDEX ON iap (base_ils);
CREATE INDEX ON iap (code_trans_id);
CREATE INDEX ON iap (adhp);
CREATE INDEX ON procedure_leg (route);
CREATE INDEX ON procedure_leg (point);
CREATE INDEX ON procedure_leg (base_nav);
CREATE INDEX ON oca_och (iap);
CREATE INDEX ON holding_procedure (object);
CREATE INDEX ON holding_procedure (code_trans_id);
CREATE INDEX ON holding_procedure (star_to);
CREATE INDEX ON obstacle (border);
CREATE INDEX ON obstacle (part_of);
CREATE INDEX ON constr_time (obstacle);
CREATE INDEX ON obstacle_vertex (obst_constr);
CREATE INDEX ON org_auth (parrent);
CREATE INDEX ON org_auth (state);
CREATE INDEX ON officicals (belong);
CREATE INDEX ON activity_restriction (border);
CREATE INDEX ON activity_restriction (state_org);
CREATE INDEX ON activity_restriction (org_auth);
CREATE INDEX ON activity_restriction (acft_reg);
CREATE INDEX ON aircraft_org (acft_reg);
CREATE INDEX ON aircraft_org (org_auth);
CREATE INDEX ON aircraft_acn (acft);
CREATE INDEX ON flight_class (acft);
CREATE INDEX ON adhp_acft_usage (adhp);
CREATE INDEX ON adhp_acft_usage (acft);
CREATE INDEX ON aircraft_meteominimum (acft);
CREATE INDEX ON aircraft_register (acft);
CREATE INDEX ON aircraft_register (border);

CREATE INDEX ON "CATALOG" (trim(domain), trim(txt_code));
CREATE INDEX ON "GEO_BORDER" (world_region);
CREATE INDEX ON "GEO_BORDER_USE" (segment);
CREATE INDEX ON "GEO_VERTEX" (segment);
CREATE INDEX ON significant_point (point_type);
CREATE INDEX ON ad_hp (code_icao);
CREATE INDEX ON airspace (code_type);
CREATE INDEX ON obstacle (code_id);
CREATE INDEX ON constr_time (obstacle, work_hr);
CREATE INDEX ON rte_seg (route, seqnr);
CREATE INDEX ON procedure_leg (route, seqnr);
CREATE INDEX ON aircraft (code_icao);
CREATE INDEX ON aircraft_register (border, register_nr);
