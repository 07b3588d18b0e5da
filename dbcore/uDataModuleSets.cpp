// The datasets of the data module: each table and query with its fields in the layout's order,
// its master link, its data source and its handlers.
#include "uDataModule.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <string_view>

namespace {

// One entry table: the component, its table, the data source of its master (empty for none),
// the detail's index fields (order and link: their first columns take the master fields) and
// the persistent columns "name:type"; type I integer, L bigint, F float, C char, S text, D date,
// T timestamp, H time, B boolean, X bytes, _ calculated text.
struct TableSpec {
    // Which component of the module the row sets up. It is a pointer to member, so the array can
    // be constexpr and names no object until defineTables applies it with this->*. columnsOf
    // compares the same pointer, which makes it the key of the array: with two rows for one
    // component, columnsOf would return the first text while defineTables would add both sets of
    // fields to the component.
    db::TPSQLTable TDM::*table;
    // Quotes inside the text are part of the name. PostgreSQL folds an unquoted name to lower
    // case, so a table created in capitals, such as "CATALOG" or "TIMETABLE", is found only with
    // its quotes, while population or rwy need none.
    const char* tableName;
    // Resolved by sourceNamed when defineTables runs, not by the compiler: a misspelt master stops
    // the setup with a logic_error. A leading underscore, as in "_ADPROC", asks for the data
    // source of that name itself; without one the text is the name of a dataset.
    const char* master;
    // Columns are separated by semicolons. In "rwy;seqnr" with the master field "id", rwy takes
    // the id of the master row and seqnr orders the rows under it. The text also counts without a
    // master: I_SIGN_PT has "adhp" here and no master, so it is set for the order alone.
    const char* indexFields;
    // Columns of the master, paired from the left with indexFields. It is mostly "id", but the
    // link can run the other way: I_UDF_SIGN finds its row by matching its own id to sign_id of
    // UDF. I_SID, I_STAR and I_IAP match adhp to adhp, so they hold the procedures of the whole
    // aerodrome, not those of the current row of rwyproc.
    const char* masterFields;
    // Copied unchanged to the Tag of the table. Several tables share a value, 0 and 50 for
    // instance, so it cannot serve to identify a table.
    int tag;
    // The order of the names is the order of the fields, and the row filters read some fields by
    // position. A name put into the middle moves all fields behind it by one, so compare the
    // filters before changing anything but the tail. Items are separated by exactly one space, as
    // addColumns expects.
    const char* columns;
};

// The order of the rows is the order in which the tables are set up and registered; a master need
// not stand before its details, because the link goes through the data sources in kSources. One
// database table may serve two components: holding_procedure is both I_HOLD, linked by object to
// rwyproc, and I_HOLD_RTE, linked by code_trans_id to HoldPoint. Such rows repeat the column text,
// so a new column has to go into both.
constexpr TableSpec kTables[] = {
    {&TDM::I_CATALOG, "\"CATALOG\"", "", "", "", 50,
     "id:I code_lang:I domain:C txt_code:C txt_name:S full_name:S access:C valid:C"},
    {&TDM::I_POP, "population", "", "", "", 0,
     "id:I region:I txt_city:S geo_lat_c:F geo_long_c:F valid:C"},
    {&TDM::I_SrcInfo, "source_info", "global", "object", "id", 0,
     "id:I object:I source:I information:S txt_rmk:S valid:C"},
    {&TDM::I_TIMETABLE, "\"TIMETABLE\"", "", "", "", 0,
     "id:I object:I code_work_hr:I valid:C"},
    {&TDM::I_TIMESHEET, "\"TIMESHEET\"", "I_TIMETABLE", "timetable", "id", 0,
     "id:I timetable:I code_time_ref:I date_valid_wef:D date_valid_til:D code_day:I code_day_til:I time_wef:H time_rel_event_wef:I code_comb_wef:I code_event_wef:I time_til:H time_rel_event_til:I code_event_til:I code_comb_til:I valid:C"},
    {&TDM::I_SIGN_PT, "significant_point", "", "adhp", "", 0,
     "id:I airac:I mode:C data_wef:D data_til:D border:I point_type:I txt_name:S geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_mag_var:F date_mag_var:I adhp:I txt_name_alt:S valid:C"},
    {&TDM::VOR, "vor", "I_SIGN_PT", "id", "id", 1,
     "id:I org_auth:I code_id:S code_type:I val_freq:F uom_freq:I code_type_north:I val_declination:F code_em:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_dist_ver:I txt_ver_datum:S valid:C geo_lat_pos:F geo_long_pos:F"},
    {&TDM::NDB, "ndb", "I_SIGN_PT", "id", "id", 2,
     "id:I org_auth:I code_id:S val_freq:F uom_freq:I code_class:I code_psn_ils:I code_em:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_dist_ver:I txt_ver_datum:S valid:C geo_lat_pos:F geo_long_pos:F rwydir:I val_dist_der:F uom_dist_der:I"},
    {&TDM::TACAN, "tacan", "I_SIGN_PT", "id", "id", 3,
     "id:I org_auth:I code_id:S code_channel:S val_declination:F code_em:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_dist_ver:I txt_ver_datum:S valid:C geo_lat_pos:F geo_long_pos:F"},
    {&TDM::DSG_PNT, "designated_point", "I_SIGN_PT", "id", "id", 4,
     "id:I code_id:S code_type:I valid:C"},
    {&TDM::DME, "dme", "I_SIGN_PT", "id", "id", 5,
     "id:I mls:I code_id:S code_type:I code_channel:S val_ghost_freq:F uom_ghost_freq:I val_displace:F uom_displace:I code_em:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_dist_ver:I txt_ver_datum:S valid:C geo_lat_pos:F geo_long_pos:F"},
    {&TDM::MKR, "mkr", "I_SIGN_PT", "id", "id", 6,
     "id:I ils:I code_id:I code_class:I code_psn_ils:I val_freq:F uom_freq:I val_axis_brg:F code_em:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_dist_ver:I txt_ver_datum:S valid:C geo_lat_pos:F geo_long_pos:F"},
    {&TDM::I_ENROUTE, "en_route_rte", "", "", "", 1,
     "id:I airac:I mode:C data_wef:D data_til:D txt_desig:S txt_loc_desig:S txt_rmk:S val_upper_m:F val_lower_m:F valid:C flight_type:I code_ops:I code_type:I"},
    {&TDM::I_RTESEG, "rte_seg", "I_ENROUTE", "route", "id", 0,
     "id:I route:I seqnr:I point:I code_rep_atc:I code_rvsm:I code_type:I code_rnp:I code_lvl:I code_class_acft:I code_intl:I code_type_flt_rule:I code_civ:I val_dist_ver_upper:F uom_dist_ver_upper:I code_dist_ver_upper:I val_dist_ver_lower:F uom_dist_ver_lower:I code_dist_ver_lower:I val_dist_ver_mnm:F uom_dist_ver_mnm:I code_dist_ver_mnm:I val_dist_ver_lower_ovrde:F uom_dist_ver_lower_ovrde:I code_dist_ver_lower_ovrde:I val_wid:F uom_wid:I code_type_path:I val_len:F val_cop_dist:F uom_dist:I val_true_track:F val_mag_track:F val_revers_true_track:F val_revers_mag_track:F border:I valid:C"},
    {&TDM::I_RTE_CDR, "rte_seg_use", "I_RTESEG", "segment", "id", 1,
     "id:I segment:I code_rte_avbl:I code_dir:I valid:C"},
    {&TDM::I_RTE_CDR_LVL, "rte_seg_use_lvl", "I_RTE_CDR", "segment_used", "id", 2,
     "id:I segment_used:I associated_with:I val_dist_ver_upper:F uom_dist_ver_upper:I code_dist_ver_upper:I val_dist_ver_lower:F uom_dist_ver_lower:I code_dist_ver_lower:I valid:C"},
    {&TDM::I_AIRSPACE, "airspace", "", "", "", 1,
     "id:I airac:I mode:C data_wef:D data_til:D border:I adhp:I code_type:I code_id:S txt_name:S code_border_type:I code_class:I code_activity:I code_mil:I val_dist_ver_upper:F uom_dist_ver_upper:I code_dist_ver_upper:I val_dist_ver_lower:F uom_dist_ver_lower:I code_dist_ver_lower:I val_dist_ver_mnm:F uom_dist_ver_mnm:I code_dist_ver_mnm:I val_lower_limit:I code_id_alt:S txt_name_alt:S _spctype:_ valid:C"},
    {&TDM::I_SPC_VERTEX, "airspace_border_vertex", "I_AIRSPACE", "space", "id", 0,
     "id:I space:I seqnr:I code_type:I geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I geo_lat_arc:F geo_long_arc:F val_radius_arc:F uom_radius_arc:I border_as:I valid:C"},
    {&TDM::I_SPC_CIRCLE, "airspace_circle_vertex", "I_AIRSPACE", "id", "id", 0,
     "id:I geo_lat_cen:F geo_long_cen:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_radius:F uom_radius:I val_compression:F val_azimuth:F valid:C"},
    {&TDM::I_SPC_CORRIDOR, "airspace_corridor", "I_AIRSPACE", "space", "id", 0,
     "id:I space:I val_width:F uom_width:I valid:C"},
    {&TDM::I_SPC_CLINE, "airspace_cline_vertex", "I_SPC_CORRIDOR", "corridor", "id", 0,
     "id:I corridor:I seqnr:I code_type:I geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I geo_lat_arc:F geo_long_arc:F val_radius_arc:F uom_radius_arc:I border_as:I valid:C"},
    {&TDM::I_ADHP, "ad_hp", "", "", "", 1,
     "id:I org_auth:I code_id:S code_ops:I txt_name:S code_icao:C code_iata:C code_type:I txt_descr_ref_pt:S geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_dist_ver:I txt_ver_datum:S txt_name_city_ser:S txt_descr_site:S val_mag_var:F val_mag_var_chg:F date_mag_var:I val_ref_t:F uom_ref_t:I txt_name_admin:S txt_descr_acl:S txt_descr_sry_pwr:S txt_descr_wdi:S txt_descr_ldi:S status:I val_transition_alt:F uom_transition_alt:I protect:I txt_rmk:S mode:C border:I txt_name_alt:S txt_descr_ref_pt_alt:S txt_descr_site_alt:S txt_descr_acl_alt:S txt_descr_sry_pwr_alt:S txt_descr_wdi_alt:S txt_descr_ldi_alt:S city:I _code_ops:_ flight_type:I valid:C code_ngea_class:I val_ref_t13:F"},
    {&TDM::i_service, "service", "I_ADHP", "refid", "id", 0,
     "id:I unit:I refid:I code_type:I code_source:I geo_lat:F geo_long:F code_radar:I code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_dist_ver:I txt_rmk:S valid:C"},
    {&TDM::i_frequency, "frequency", "i_service", "service", "id", 0,
     "id:I service:I val_freq_trans:F val_freq_rec:F uom_freq:I code_type:I code_em:I code_selcal:I valid:C"},
    {&TDM::i_callsign, "callsign_detail", "i_frequency", "frequency", "id", 0,
     "id:I frequency:I txt_call_sign:S code_lang:I valid:C"},
    {&TDM::ad_hp_gnd_ser, "ad_hp_gnd_ser", "I_ADHP", "adhp", "id", 0,
     "id:I adhp:I code_type:I code_cat:I txt_descr_fac:S txt_rmk:S txt_time:S valid:C"},
    {&TDM::fuel, "fuel", "I_ADHP", "adhp", "id", 0,
     "id:I adhp:I code_cat:I txt_descr:S txt_rmk:S valid:C"},
    {&TDM::oil, "oil", "I_ADHP", "adhp", "id", 0,
     "id:I adhp:I code_cat:I txt_descr:S txt_rmk:S valid:C"},
    {&TDM::pass_fac, "passenger_facility", "I_ADHP", "adhp", "id", 0,
     "id:I adhp:I code_type:I txt_descr:S txt_rmk:S valid:C"},
    {&TDM::ADDRESS, "\"ADDRESS\"", "ad_hp_gnd_ser", "object", "id", 0,
     "id:I object:I code_type:I txt_address:S txt_rmk:S valid:C"},
    {&TDM::unitADMET, "unit", "I_ADHP", "adhp", "id", -1,
     "id:I org_auth:I adhp:I txt_name:S code_type:I code_class:I code_id:S geo_lat:F geo_long:F code_datum:I txt_rmk:S border:I txt_time:S valid:C"},
    {&TDM::metwork, "meteo_work", "unitADMET", "unit", "id", 0,
     "id:I unit:I observation:S observ_freq_min:F code_report:I climat_info:I observ_locate:I valid:C"},
    {&TDM::UDF, "udf", "I_ADHP", "adhp", "id", 0,
     "id:I adhp:I sign_id:I org_auth:I name_udf:S code_id:S geo_lat_pos:F geo_long_pos:F val_freq:F uom_freq:I val_max_dist:F uom_max_dist:I val_angle_accuracy:F send_info:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_dist_ver:I valid:C"},
    {&TDM::I_UDF_SIGN, "significant_point", "UDF", "id", "sign_id", 0,
     "id:I airac:I mode:C data_wef:D data_til:D border:I point_type:I txt_name:S geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_mag_var:F date_mag_var:I adhp:I txt_name_alt:S valid:C"},
    {&TDM::specnav_sys, "spec_nav_sys", "", "", "", 0,
     "id:I org_auth:I code_type:I code_id:S txt_name:S txt_descr:S txt_rmk:S valid:C"},
    {&TDM::specnav_stat, "spec_nav_station", "specnav_sys", "navsys", "id", 0,
     "id:I navsys:I border:I txt_name:S code_type_ser:I val_freq:F uom_freq:I val_delay_emo:F uom_power:I val_power:F val_delay_code:I code_em:I geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_dist_ver:I txt_ver_datum:S txt_rmk:S txt_time:S valid:C"},
    {&TDM::rwy, "rwy", "I_ADHP", "adhp", "id", 1,
     "id:I adhp:I txt_desig:S val_len_strip:F val_wid_strip:F val_len_offset:F val_wid_offset:F uom_dim_strip:I code_composition:I code_cond_sfc:I code_sts:I txt_profile:S txt_marking:S txt_rmk:S valid:C mode:C code_ngea_class:I val_traverse_slope:F val_len_nominal:F val_wid_nominal:F"},
    {&TDM::rwy_dir, "rwy_direction", "rwy", "rwy", "id", 0,
     "id:I rwy:I txt_desig:S val_true_brg:F val_mag_brg:F val_elev_tdz:F val_elev_tdz_accuracy:F uom_elev_tdz:I val_dur_tax:I code_type_vasis:I val_slope_angle_gp_vasis:F val_meht:F uom_meht:I txt_descr_arst_dvc:S txt_descr_rvr:S code_vfr_pattern:I txt_rmk:S code_psn_vasis:I no_box_vasis:I code_portable_vasis:I val_slope_obstacle:F valid:C is_offset:I"},
    {&TDM::rwy_geo, "rwy_geometry", "rwy", "rwy;seqnr", "id", 0,
     "id:I rwy:I seqnr:I val_len:F val_wid:F uom_dim_rwy:I code_strength:I txt_descr_strength:S valid:C code_composition:I txt_rmk:S"},
    {&TDM::rwy_cline_pt, "rwy_cline_point", "rwy", "rwy;seqnr", "id", 0,
     "id:I rwy:I seqnr:I rwydir:I geo_lat:F geo_long:F code_datum:I horz_dist:F val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_elev:I txt_ver_datum:S txt_rmk:S valid:C txt_desig:S"},
    {&TDM::rwy_dist_decl, "rwy_direction_decl_dist", "I_ADHP", "adhp;id", "id", 1,
     "id:I adhp:I rwydir:I twy:I code_type:I code_day_period:I val_dist:F uom_dist:I txt_rmk:S valid:C"},
    {&TDM::swy, "swy", "I_ADHP", "adhp;id", "id", 0,
     "id:I adhp:I rwydir:I val_len:F val_wid:F uom_dim:I code_composition:I code_cond_sfc:I code_strength:I txt_descr_strength:S code_sts:I txt_rmk:S valid:C"},
    {&TDM::twy, "twy", "I_ADHP", "adhp;id", "id", 0,
     "id:I adhp:I code_type:I txt_desig:S val_wid:F uom_wid:I code_composition:I code_cond_sfc:I code_strength:I txt_descr_strength:S code_sts:I txt_marking:S txt_rmk:S valid:C mode:C acft_index:I acft_wingspan:I acft_chassis_track:F val_left_buffer:F val_right_buffer:F direct:I max_speed:F uom_speed:I"},
    {&TDM::twy_cline_pt, "twy_cline_point", "twy", "twy;seqnr", "id", 0,
     "id:I twy:I seqnr:I geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_elev:I txt_ver_datum:S txt_rmk:S valid:C txt_desig:S"},
    {&TDM::twy_hold_pos, "twy_holding_position", "twy_cline_pt", "twy_cline_pt", "id", 0,
     "id:I twy_cline_pt:I before_rwy:I txt_marking:S txt_lgt:S txt_rmk:S valid:C uid:S code_cat:I"},
    {&TDM::apron, "apron", "I_ADHP", "adhp;id", "id", 0,
     "id:I adhp:I txt_name:S code_composition:I code_cond_sfc:I code_strength:I txt_descr_strength:S code_sts:I txt_marking:S txt_lgt:S txt_rmk:S valid:C mode:C code_type:I is_jetway:I is_towing:I is_docking:I is_gndpower:I val_len:F val_wid:F uom_dist:I val_elev:F uom_elev:I"},
    {&TDM::gate_stand, "gate_stand", "I_ADHP", "adhp;id", "id", 0,
     "id:I adhp:I apron:I txt_desig:S code_type:I txt_descr_restr_use:S geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_elev:I txt_ver_datum:S txt_rmk:S valid:C"},
    {&TDM::TLOF, "tlof", "I_ADHP", "adhp;id", "id", 0,
     "id:I adhp:I txt_desig:S geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_dist_ver:I txt_ver_datum:S val_len:F val_wid:F uom_dim:I val_slope:F code_composition:I code_cond_sfc:I code_strength:I txt_descr_strength:S code_class_hel:I txt_marking:S code_sts:I txt_rmk:S valid:C"},
    {&TDM::fato, "fato", "TLOF", "tlof;id", "id", 0,
     "id:I tlof:I txt_name:S val_len:F val_wid:F uom_dim:I code_composition:I code_cond_sfc:I code_strength:I txt_descr_strength:S txt_profile:S txt_marking:S code_sts:I txt_rmk:S valid:C"},
    {&TDM::fato_dir, "fato_direction", "fato", "fato;id", "id", 0,
     "id:I fato:I txt_desig:S val_true_brg:F val_mag_brg:F code_type_vasis:I txt_descr_psn_vasis:S val_slope_angle_gp_vasis:F val_meht:F uom_meht:I txt_rmk:S valid:C"},
    {&TDM::fato_cline_pt, "fato_cline_point", "fato", "fato;seqnr", "id", 0,
     "id:I fato:I seqnr:I fatodir:I geo_lat:F geo_long:F code_datum:I horz_dist:F val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_dist_ver:I txt_ver_datum:S txt_rmk:S valid:C txt_desig:S"},
    {&TDM::surface_brd, "ad_hp_surface_border", "I_ADHP", "adhp;id", "id", 0,
     "id:I adhp:I object:I code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_elev_accuracy:F val_geoid_undulation:F uom_elev:I txt_rmk:S border_type:I valid:C"},
    {&TDM::surface_vertex, "ad_hp_surface_vertex", "surface_brd", "border;seqnr", "id", 0,
     "id:I border:I seqnr:I geo_lat:F geo_long:F val_elev:F valid:C"},
    {&TDM::ruddering, "ad_hp_ruddering", "I_ADHP", "adhp;id", "id", 0,
     "id:I adhp:I gate:I twyid:I code_type:I uom_elev:I txt_rmk:S code_datum:I valid:C"},
    {&TDM::rudder_vertex, "ad_hp_ruddering_cline_vertex", "ruddering", "ruddering;seqnr", "id", 0,
     "id:I ruddering:I seqnr:I code_type:I geo_lat:F geo_long:F geo_lat_arc:F geo_long_arc:F radius:F val_elev:F valid:C"},
    {&TDM::land_prot_area, "landing_protection_area", "I_ADHP", "adhp;object", "id", 0,
     "id:I adhp:I object:I code_type:I val_len:F val_wid:F uom_dim:I code_composition:I code_sts:I txt_lgt:S txt_rmk:S valid:C txt_desig:S is_light:I code_strength:I txt_descr_strength:S"},
    {&TDM::ils, "ils", "I_ADHP", "adhp;id", "id", 0,
     "id:I adhp:I rwydir:I code_cat:I data_wef:D data_til:D channel:I orgauth:I txt_rmk:S valid:C mode:C"},
    {&TDM::ils_gp, "ils_gp", "ils", "ils", "id", 0,
     "id:I ils:I val_freq:F uom_freq:I code_em:I val_slope:F val_rdh:F uom_rdh:I geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F txt_ver_datum:S uom_elev:I txt_rmk:S valid:C"},
    {&TDM::ils_llz, "ils_llz", "ils", "ils;id", "id", 0,
     "id:I ils:I code_id:S val_freq:F uom_freq:I code_em:I val_mag_brg:F val_true_brg:F val_wid_course:F code_type_use_back:I geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F txt_ver_datum:S uom_elev:I txt_rmk:S valid:C"},
    {&TDM::mls, "mls", "I_ADHP", "adhp;id", "id", 0,
     "id:I adhp:I data_til:D orgauth:I data_wef:D code_id:S code_cat:I code_channel:I txt_rmk:S txt_name:S code_mil:I valid:C mode:C rwydir:I"},
    {&TDM::mls_azim, "mls_azimuth", "mls", "mls;id", "id", 0,
     "id:I mls:I code_type:I val_true_brg:F val_mag_brg:F geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F txt_ver_datum:S val_angle_prop_left:F val_angle_prop_right:F val_angle_cover_left:F val_angle_cover_right:F uom_elev:I txt_rmk:S valid:C"},
    {&TDM::mls_elev, "mls_elevation", "mls", "mls;id", "id", 0,
     "id:I mls:I val_angle_nml:F val_angle_mnm:F val_angle_span:F geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_elev:I txt_ver_datum:S txt_rmk:S valid:C"},
    {&TDM::sf_light_sys, "surface_lgt_sys", "runways", "locate;id", "id", 100,
     "id:I adhp:I locate:I code_psn_twy:I code_psn_tlof:I code_psn_fato_rwy:I txt_descr:S txt_descr_emerg:S txt_rmk:S valid:C"},
    {&TDM::sf_light_grp, "surface_lgt_group", "sf_light_sys", "light_sys", "id", 0,
     "id:I light_sys:I geo_lat:F geo_long:F code_datum:I no_length:I val_len_spacing:F no_width:I val_wid_spacing:F uom_dist:I code_symmetry:I code_intst:I code_colour:I txt_rmk:S valid:C"},
    {&TDM::fato_dirals, "fato_direction_als", "fato_dir", "fatodir", "id", 0,
     "id:I fatodir:I code_type:I val_len:F uom_len:I code_intst:I code_sequenced_flash:I txt_descr_flash:S txt_rmk:S valid:C"},
    {&TDM::rwydir_als, "rwy_direction_als", "runways", "rwydir", "id", 0,
     "id:I rwydir:I code_type:I val_len:F uom_len:I code_intst:I code_sequenced_flash:I txt_descr_flash:S txt_rmk:S valid:C"},
    {&TDM::aero_light, "aero_gnd_lgt", "I_ADHP", "adhp", "id", 0,
     "id:I adhp:I direct:I txt_name:S code_type:I txt_descr_charact:S geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F val_geoid_undulation:F uom_elev:I txt_rmk:S code_id:S valid:C"},
    {&TDM::rwy_meteo, "adhp_meteominimum", "DIR", "rwydir", "id", 0,
     "id:I rwydir:I code_cat_acft:I approach:I code_takeoff:I code_approach:I val_height:F uom_height:I val_mm:F uom_mm:I txt_descr:S valid:C"},
    {&TDM::msa_group, "msa_group", "MSA_OBJECT", "object", "id", 101,
     "id:I object:I code_type_angle:I code_ref_angle:I txt_rmk:S valid:C"},
    {&TDM::msa, "msa", "msa_group", "msagroup", "id", 102,
     "id:I msagroup:I val_angle_fm:F val_angle_to:F val_dist_inner:F val_dist_outer:F uom_dist_horz:I val_dist_ver:F uom_elev:I code_dist_ver:I valid:C txt_rmk:S"},
    {&TDM::obstacle_in, "obstacle_in", "I_ADHP", "object", "id", 0,
     "id:I object:I obstacle:I val_dist:F uom_dist_horz:I val_brg_thr:F txt_rmk:S valid:C"},
    {&TDM::obstacle_dir, "obstacle_dir", "runways", "rwydir", "id", 0,
     "id:I obstacle:I rwydir:I fatodir:I code_type_ops:I val_dist_thr:F val_dist_along_cline:F val_dist_to_cline:F uom_dist_horz:I val_brg_thr:F txt_rmk:S valid:C"},
    {&TDM::I_SID, "sid", "rwyproc", "adhp", "adhp", 0,
     "id:I rwydir:I airac:I data_wef:D data_til:D txt_desig:S code_cat_acft:I code_rnp:I txt_descr_com_fail:S code_trans_id:I code_type_rte:I code_rte_avbl:I txt_rmk:S valid:C mode:C adhp:I"},
    {&TDM::I_STAR, "star", "rwyproc", "adhp", "adhp", 0,
     "id:I rwydir:I airac:I data_wef:D data_til:D txt_desig:S code_cat_acft:I code_trans_id:I code_rnp:I txt_descr_com_fail:S code_type_rte:I code_rte_avbl:I txt_rmk:S valid:C mode:C adhp:I"},
    {&TDM::I_IAP, "iap", "rwyproc", "adhp", "adhp", 0,
     "id:I rwydir:I base_ils:I data_wef:D data_til:D txt_desig:S airac:I code_cat_acft:I code_rnp:I txt_descr_com_fail:S code_trans_id:I code_type_rte:I code_rte_avbl:I txt_descr_miss:S valid:C mode:C txt_rmk:S adhp:I"},
    {&TDM::PROC_LEQ, "procedure_leg", "_ADPROC", "route;seqnr", "id", 0,
     "id:I route:I point:I base_nav:I seqnr:I code_phase:I code_type:I val_course:F code_type_course:I code_dir_turn:I code_turn_valid:I code_descr_dist_ver:I val_dist_ver_upper:F uom_dist_ver_upper:I code_dist_ver_upper:I val_dist_ver_lower:F uom_dist_ver_lower:I code_dist_ver_lower:I val_ver_angle:F val_speed_limit:F uom_speed:I code_speed_ref:I val_dist:F val_dur:I uom_dur:I val_theta:F val_rho:F val_bank_angle:F uom_dist_horz:I code_rep_atc:I code_role_fix:I txt_rmk:S valid:C"},
    {&TDM::oca_och, "oca_och", "_ADPROC", "iap", "id", 0,
     "id:I iap:I code_cat_acft:I code_type_apch:I val_oca:F val_och:F code_ref_och:I uom_elev:I txt_rmk:S valid:C"},
    {&TDM::I_HOLD, "holding_procedure", "rwyproc", "object", "id", 0,
     "id:I object:I airac:I data_wef:D data_til:D code_trans_id:I star_to:I code_type_rte:I txt_desig:S txt_rmk:S valid:C mode:C out_course:F code_course:I in_course:F turn_dir:I upper_limit_amsl:F upper_limit_ref:I lower_limit_amsl:F lower_limit_ref:I speed_limit:F speed_ref:I val_dur:I uom_dur:I val_len:F uom_len:I uom_upper:I uom_lower:I val_wid:F val_radius:F level:I level_use:I"},
    {&TDM::I_HOLD_RTE, "holding_procedure", "HoldPoint", "code_trans_id", "id", 0,
     "id:I object:I airac:I data_wef:D data_til:D code_trans_id:I star_to:I code_type_rte:I txt_desig:S txt_rmk:S valid:C mode:C out_course:F code_course:I in_course:F turn_dir:I upper_limit_amsl:F upper_limit_ref:I lower_limit_amsl:F lower_limit_ref:I speed_limit:F speed_ref:I val_dur:I uom_dur:I val_len:F uom_len:I uom_upper:I uom_lower:I val_wid:F val_radius:F level:I level_use:I"},
    {&TDM::I_OBSTACLE, "obstacle", "", "", "", 0,
     "id:I border:I code_id:S txt_name:S code_type:I light_mode:I light_color:I mark_pattern:I mark_first_color:I mark_second_color:I code_status:I group_of:I code_metric:I part_of:I box_len:F box_wid:F uom_len:I mobile:I frangible:I txt_rmk:S mode:C valid:C"},
    {&TDM::I_CONSTR_TIME, "constr_time", "I_OBSTACLE", "obstacle", "id", 1,
     "id:I obstacle:I seqnr:I work_hr:D code_datum:I val_hgt:F uom_elev:I txt_rmk:S valid:C"},
    {&TDM::I_OBST_VERTEX, "obstacle_vertex", "I_CONSTR_TIME", "obst_constr", "id", 2,
     "id:I obst_constr:I seqnr:I geo_lat:F geo_long:F val_elev:F valid:C"},
    {&TDM::res_ORG_AUTH, "org_auth", "", "", "", 50,
     "id:I parrent:I txt_name:S code_type:I code_id:S txt_rmk:S state:I txt_time:S valid:C"},
    {&TDM::res_UNIT, "unit", "res_ORG_AUTH", "org_auth", "id", 50,
     "id:I org_auth:I adhp:I txt_name:S code_type:I code_class:I code_id:S geo_lat:F geo_long:F code_datum:I txt_rmk:S border:I txt_time:S valid:C"},
    {&TDM::officical, "officicals", "res_ORG_AUTH", "belong", "id", 50,
     "id:I belong:I code_id:C post_name:S first_name:S txt_rmk:S valid:C"},
    {&TDM::acft_restr_org, "activity_restriction", "res_ORG_AUTH", "org_auth", "id", 0,
     "id:I border:I state_org:I org_auth:I acft_reg:I data_wef:D data_til:D action:I usage:I txt_rmk:S valid:C"},
    {&TDM::acft_org, "aircraft_org", "res_ORG_AUTH", "org_auth", "id", 0,
     "id:I acft_reg:I org_auth:I data_wef:D data_til:D txt_rmk:S valid:C"},
    {&TDM::I_AIRCRAFT, "aircraft", "", "", "", 50,
     "id:I manufacturer:I code_icao:C model_name:S code_type:I code_capability:I turbulance:I code_engine:C code_type_engine:I code_engine_no:I code_cat_acft:I val_pressure:F uom_pressure:I crew_count:I val_len_m:F val_height_m:F val_len_wing:F val_pass_place:I val_fuel_weight:I val_charge_fuel_hour:I uom_fuel_weight:I val_len_start:F val_len_run:F uom_len:I val_dist_ceiling:F uom_dist_ceiling:I val_max_dist:F uom_max_dist:I val_cruiser_speed:F val_circle_speed:F uom_speed:I txt_rmk:S valid:C"},
    {&TDM::I_ACFT_ACN, "aircraft_acn", "I_AIRCRAFT", "acft", "id", 50,
     "id:I acft:I val_weight:I uom_weight:I ridig_a:F ridig_b:F ridig_c:F ridig_d:F soft_a:F soft_b:F soft_c:F soft_d:F uom_acn:I valid:C"},
    {&TDM::fl_class, "flight_class", "I_AIRCRAFT", "acft", "id", 50,
     "id:I acft:I code_type:I code_rule:I code_status:I code_mil:I code_origin:I code_purpose:I valid:C"},
    {&TDM::adhp_acft_usage, "adhp_acft_usage", "I_AIRCRAFT", "acft", "id", 50,
     "id:I adhp:I acft:I usage:I val_limit_weight:I uom_weight:I txt_descr:S valid:C"},
    {&TDM::acft_meteo, "aircraft_meteominimum", "I_AIRCRAFT", "acft", "id", 50,
     "id:I acft:I code_aircraft:I val_height:F uom_height:I val_mm:F uom_mm:I txt_descr:S valid:C"},
};

// The data sources that sourceNamed can find. A source left out of this list cannot be named as a
// master, even if it is a member of the module, and the setup ends in a logic_error. The search
// runs from the front, so if two sources were attached to one dataset, the earlier one would get
// the link. The member names need not resemble the dataset names, since the match is made on the
// names the components carry at run time.
constexpr db::TDataSource TDM::*kSources[] = {
    &TDM::_catalog, &TDM::_GEO_BORDER, &TDM::_geo_border_select,
    &TDM::_I_CATALOG, &TDM::_I_POP, &TDM::_I_SrcInfo, &TDM::_I_TIMETABLE, &TDM::_I_TIMESHEET, &TDM::_I_SIGN_PT, 
    &TDM::_VOR, &TDM::_NDB, &TDM::_TACAN, &TDM::_DSG_PNT, &TDM::_DME, &TDM::_MRK, &TDM::_I_ENROUTE, 
    &TDM::_I_RTESEG, &TDM::_I_RTE_CDR, &TDM::_I_RTE_CDR_LVL, &TDM::_I_AIRSPACE, &TDM::_I_SPC_VERTEX, 
    &TDM::_I_SPC_CIRCLE, &TDM::_I_SPC_CORRIDOR, &TDM::_I_SPC_CLINE, &TDM::_I_ADHP, &TDM::_i_service, 
    &TDM::_i_frecuency, &TDM::_i_callsign, &TDM::_ad_hp_gnd_ser, &TDM::_fuel, &TDM::_oil, &TDM::_pass_fac, 
    &TDM::_ADDRESS, &TDM::_unitADMET, &TDM::_metwork, &TDM::_I_UDF, &TDM::_I_UDF_SIGN, &TDM::_specnav_sys, 
    &TDM::_specnav_stat, &TDM::_rwy, &TDM::_rwy_dir, &TDM::_rwy_geo, &TDM::_rwy_cline_pt, &TDM::_rwy_dist_decl, 
    &TDM::_swy, &TDM::_twy, &TDM::_twy_cline_pt, &TDM::_twy_hold_pos, &TDM::_apron, &TDM::_gate_stand, 
    &TDM::_TLOF, &TDM::_fato, &TDM::_fato_dir, &TDM::_fato_cline_pt, &TDM::_surface_brd, &TDM::_surface_vertex, 
    &TDM::_ruddering, &TDM::_rudder_vertex, &TDM::_land_prot_area, &TDM::_ils, &TDM::_ils_gp, &TDM::_ils_llz, 
    &TDM::_mls, &TDM::_mls_azimuth, &TDM::_mls_elev, &TDM::_sf_light_sys, &TDM::_sf_light_grp, 
    &TDM::_fato_dirals, &TDM::_rwydir_als, &TDM::_aero_light, &TDM::_rwy_meteo, &TDM::_msa_group, &TDM::_msa, 
    &TDM::_obstacle_in, &TDM::_obstacle_dir, &TDM::_ADPROC, &TDM::_PROC_LEQ, &TDM::_oca_och, &TDM::_outhold, 
    &TDM::_I_HOLD_RTE, &TDM::_I_OBSTACLE, &TDM::_I_CONSTR_TIME, &TDM::_I_OBST_VERTEX, &TDM::_org_auth, 
    &TDM::_unit, &TDM::_officical, &TDM::_acft_restr_org, &TDM::_acft_org, &TDM::_I_AIRCRAFT, 
    &TDM::_aircraft_acn, &TDM::_fl_class, &TDM::_adhp_acft_usage, &TDM::_acft_meteo, &TDM::_O_SIGN_PT, 
    &TDM::_rte_pnt, &TDM::_O_ENROUTE, &TDM::_O_AIRSPACE, &TDM::_O_ADHP, &TDM::_catalog_list, &TDM::_population, 
    &TDM::_global, &TDM::_SrcInfo, &TDM::_TIMETABLE, &TDM::_RTESEG_SIGN_PNT, &TDM::_ENR_from_PNT, 
    &TDM::_O_RTE_SEG, &TDM::_spc_serv, &TDM::_ATS_ORG_AUTH, &TDM::_adhp_serv, &TDM::_AD_POINT, &TDM::_runways, 
    &TDM::_DIR, &TDM::_lk_twy, &TDM::_lk_apron, &TDM::_lk_gate, &TDM::_out_surface_brd, &TDM::_ad_objects, 
    &TDM::_lgsys_borders, &TDM::_MSA_OBJECT, &TDM::_ad_obst_vertex, &TDM::_rwyproc, &TDM::_HoldPoint, 
    &TDM::_HOLD_STAR, &TDM::_o_obstacle, &TDM::_o_obstacle_constr, &TDM::_obstacle_vertex, &TDM::_restr_org_auth, };

// Turns the type letter of a column text into the field type. Letters are compared as capitals, so
// a small "i" is not an integer. The underscore is not handled here: addColumns takes it out
// first, because it changes the kind of the field as well as its type.
db::TFieldType typeOfCode(char code) {
    switch (code) {
    case 'I': return db::ftInteger;
    case 'L': return db::ftLargeint;
    case 'F': return db::ftFloat;
    case 'C': return db::ftFixedChar;
    case 'D': return db::ftDate;
    case 'T': return db::ftDateTime;
    case 'H': return db::ftTime;
    case 'B': return db::ftBoolean;
    case 'X': return db::ftBlob;
    // "S" arrives here on purpose, having no case of its own. So does a mistyped letter, without
    // an error: the column then becomes a text field, which is the thing to look for when a number
    // behaves like a string.
    default: return db::ftString;
    }
}

// Adds the fields of "name:type name:type ...", in order.
void addColumns(db::TDataSet& dataSet, std::string_view columns) {
    while (!columns.empty()) {
        // The last item has no space behind it, so find gives npos; the smaller of npos and the
        // length makes the item run to the end of the view.
        const auto end = std::min(columns.find(' '), columns.size());
        const std::string_view item = columns.substr(0, end);
        const auto colon = item.find(':');
        const std::string name(item.substr(0, colon));
        // Needs a colon in the item. Without one, colon is npos, colon + 1 wraps to 0 and the
        // first letter of the name is read as its type, while the name is taken whole. Only one
        // letter is read after the colon.
        const char code = item[colon + 1];
        // A calculated field is not fetched from the database, so its name must not be expected in
        // the SELECT list or the table. Names that begin with an underscore are no sign of this:
        // "_upper:S" is a data field computed by the SQL, "_border:_" is a calculated one.
        if (code == '_') dataSet.addField(name, db::fkCalculated, db::ftString);
        else dataSet.addField(name, db::fkData, typeOfCode(code));
        // Steps over the item and its space. The cap is needed for the last item, where end + 1
        // lies one past the end and remove_prefix must not be given more than the view holds.
        columns.remove_prefix(std::min(end + 1, columns.size()));
    }
}

// The persistent columns of an entry table, for the queries that list the same rows.
const char* columnsOf(db::TPSQLTable TDM::*table) {
    // A plain scan, used just for a few queries during setup. The text returned is a literal and
    // stays valid for the life of the program, so callers may keep the pointer.
    for (const TableSpec& spec : kTables)
        if (spec.table == table) return spec.columns;
    // Reached when a query asks for the columns of a component without a row in kTables. That is a
    // mistake in the code, not in the data, so it ends the setup at once in place of leaving a
    // query without fields.
    throw std::logic_error("no columns for the table");
}

} // namespace

// Runs once per module, because the steps add fields and a second run would add them again. The
// order matters. Tables and queries come first, since the calculated fields look for columns
// already declared and the handlers are attached to fields found by name. The names of the
// components and the datasets behind the data sources must be set before this call, as sourceNamed
// reads both.
void TDM::defineCatalogue() {
    defineTables();
    defineQueries();
    defineOutputQueries();
    // Must follow both defineTables and defineOutputQueries: a calculated field they have already
    // declared is completed in its place, while one not found is appended at the end. Run earlier,
    // it would create the fields at the front, and the column texts would then add the same names
    // a second time.
    defineCalculatedFields();
    defineLookupFields();
    // Last, because it takes fields by name, some of them made by the column texts of the output
    // lists, and walks the fields of the registered datasets to tag the longitudes.
    bindCatalogueHandlers();
}

// A master named "_X" is that data source; any other name is a dataset, found by its source.
db::TDataSource* TDM::sourceNamed(const std::string& name) {
    // front() needs at least one character. The callers keep to this: they test for an empty
    // master first or pass a fixed name.
    const bool bySource = name.front() == '_';
    // Takes the first match from the front of kSources. The pointer returned refers to a member of
    // this module, so it lives as long as the module and is not to be deleted.
    for (db::TDataSource TDM::*member : kSources) {
        db::TDataSource& source = this->*member;
        // With "_ADPROC" the source's own name is compared, so the link holds whatever dataset
        // stands behind it. With "I_ADHP" the name of the attached dataset is compared; a source
        // with no dataset is passed over, and the test for null has to come before the call of
        // Name().
        if (bySource ? source.Name() == name : source.DataSet() && source.DataSet()->Name() == name) return &source;
    }
    // Carries the name that was asked for, since the caller works through a list and the message
    // would not tell otherwise which master is wrong.
    throw std::logic_error("no data source for the master " + name);
}

// Sets up the entry tables from kTables: name, Tag, fields, master link and order, then
// registration. A master may still be unfinished at this point. rwy_meteo is linked to DIR and
// sf_light_sys to runways, both queries that get their SQL later in defineQueries; just the data
// source and the dataset's name have to exist.
void TDM::defineTables() {
    for (const TableSpec& spec : kTables) {
        db::TPSQLTable& table = this->*spec.table;
        table.setTableName(spec.tableName);
        table.Tag = spec.tag;
        addColumns(table, spec.columns);
        // Tests the first character: an empty text means the table stands alone and its
        // masterFields are not looked at.
        if (*spec.master) {
            table.setMasterSource(sourceNamed(spec.master));
            table.setMasterFields(spec.masterFields);
        }
        // Kept apart from the master link, because I_SIGN_PT has an order without a master. Where
        // there is a master, these columns are the other half of the link: masterFields alone does
        // not say which detail columns take the values.
        if (*spec.indexFields) table.setIndexFieldNames(spec.indexFields);
        RegisterDataSet(table);
    }
    // Vertices marked deleted stay in the table but not in the editor's list.
    for (db::TPSQLTable* table : {&I_SPC_CLINE, &I_OBST_VERTEX}) {
        // A filter text, unlike the filters attached in bindCatalogueHandlers, which are methods.
        // The two can be changed independently; neither of these two tables has a filter method
        // there. The row itself remains in the table, so its seqnr stays taken.
        table->setFilter("valid<>'N'");
        table->setFiltered(true);
    }
    // Switches on a row filter whose method, unitADMETFilterRecord, is attached later by
    // bindCatalogueHandlers.
    unitADMET.setFiltered(true);
}

namespace {

// The working date of the output lists: null for every date.
constexpr const char* kDatedByD1 = "(CAST(:D1 AS date) IS NULL OR CAST(:D1 AS date) BETWEEN data_wef AND data_til)";

// The surfaces of an aerodrome as one list, for the surface borders and their pickers.
constexpr const char* kSurfaceObjects =
    "SELECT id, 'ВПП'::varchar(10) AS obj, txt_desig::varchar(64) AS name FROM rwy WHERE adhp=:id AND valid<>'N' "
    "UNION ALL SELECT id, 'Перрон', txt_name FROM apron WHERE adhp=:id AND valid<>'N' "
    "UNION ALL SELECT id, 'РД', txt_desig FROM twy WHERE adhp=:id AND valid<>'N' "
    "UNION ALL SELECT id, 'Стоянка', txt_desig FROM gate_stand WHERE adhp=:id AND valid<>'N' "
    "UNION ALL SELECT id, 'Зона', txt_desig FROM landing_protection_area WHERE adhp=:id AND valid<>'N' "
    "UNION ALL SELECT id, 'верт.площ.', txt_desig FROM tlof WHERE adhp=:id AND valid<>'N'";

// The threshold of a runway direction: the first valid centreline point that marks it.
constexpr const char* kThreshold =
    "LEFT JOIN LATERAL (SELECT geo_lat, geo_long, val_elev, uom_elev FROM rwy_cline_point "
    "WHERE rwydir=D.id AND valid<>'N' ORDER BY seqnr LIMIT 1) C ON true ";

// Each valid construction state of an obstacle with its valid vertices, by the parameter named.
std::string obstacleVertices(const std::string& param) {
    // The inner join drops a construction state that has no valid vertex. Rows come by work_hr and
    // then seqnr, so the vertices of a state follow each other as long as no two states of the
    // obstacle share a work_hr. The parameter is given without its colon and is named after the
    // master's column with the obstacle's id: "obstacle" for obstacle_in, "id" for o_obstacle.
    return "SELECT C.id AS obst_constr, C.work_hr, C.val_hgt, C.uom_elev, V.id, V.seqnr, V.val_elev, V.geo_lat, V.geo_long "
           "FROM constr_time C JOIN obstacle_vertex V ON V.obst_constr=C.id AND V.valid<>'N' "
           "WHERE C.obstacle=:" + param + " AND C.valid<>'N' ORDER BY C.work_hr, V.seqnr";
}

// A service list of an object with its frequencies and call signs, of the service types given.
std::string serviceList(const std::string& types) {
    // types goes inside IN ( ), so it is a list of quoted codes such as 'ATS','TWR'. A service
    // with two frequencies of two call signs each gives four rows; one with no frequency still
    // gives one row, with nulls. For that the tests of F.valid and C.valid stand in the ON
    // clauses: in WHERE they would drop the services without a frequency or call sign. trim
    // removes the padding of the fixed-length code before it is compared.
    return "SELECT S.refid, S.id, S.code_type, trim(T.txt_code)::varchar(16) AS txt_type, C.txt_call_sign, F.id AS fid, "
           "F.val_freq_trans, F.uom_freq, C.code_lang AS lng, L.txt_name AS lang "
           "FROM service S JOIN \"CATALOG\" T ON T.id=S.code_type "
           "LEFT JOIN frequency F ON F.service=S.id AND F.valid<>'N' "
           "LEFT JOIN callsign_detail C ON C.frequency=F.id AND C.valid<>'N' "
           "LEFT JOIN \"CATALOG\" L ON L.id=C.code_lang "
           "WHERE S.refid=:id AND S.valid<>'N' AND trim(T.txt_code) IN (" + types + ") ORDER BY S.id, F.id, C.id";
}

} // namespace

// Gives the helper queries their SQL and their masters and registers them. The lists O_SIGN_PT,
// O_ENROUTE, O_RTE_SEG, O_AIRSPACE, O_ADHP and o_obstacle get theirs in defineOutputQueries. Most
// queries test valid<>'N', which in SQL also leaves out a row whose valid is null, since the
// comparison is then not true.
void TDM::defineQueries() {
    struct QuerySpec {
        db::TPSQLQuery TDM::*query;
        // A string and not a pointer, as several texts are joined from the shared fragments above.
        // Names in double quotes keep their capitals in PostgreSQL: the aliases "RWY" and "DER" of
        // DIR have to match the field names declared for it in defineOutputQueries, and without
        // quotes they would come back in lower case.
        std::string sql;
        // Empty for a query that stands alone or whose parameters are filled from code. Otherwise
        // a name for sourceNamed, with the parameters of the SQL named after columns of that
        // master.
        const char* master;
    };
    // The threshold is joined with LEFT JOIN LATERAL, so a runway direction without a marked
    // centreline point stays in the list with null coordinates. HoldPoint uses DISTINCT ON to
    // bring a point with several holdings down to one row, and PostgreSQL requires its ORDER BY to
    // begin with the same columns, code_id and id. Its condition on holdings sits in the ON
    // clause, so a point with no holding is listed too, with a null code_trans_id.
    const QuerySpec specs[] = {
        {&TDM::catalog_list, R"(SELECT * FROM "CATALOG" WHERE trim(domain)='$BASE_CATEGORY' AND valid<>'N' ORDER BY txt_code)", ""},
        {&TDM::r_adhp, "SELECT id, txt_name, border, valid FROM ad_hp WHERE valid<>'N' AND border=:id ORDER BY txt_name",
         "geo_border_select"},
        {&TDM::population, "SELECT * FROM population WHERE region=:id AND valid<>'N' ORDER BY txt_city", ""},
        {&TDM::global, R"(SELECT * FROM "$global" WHERE id=:id)", ""},
        {&TDM::SrcInfo, "SELECT * FROM source_info WHERE object=:id AND valid<>'N' ORDER BY id", ""},
        {&TDM::TIMETABLE, R"(SELECT id, object, code_work_hr, valid FROM "TIMETABLE" WHERE object=:id AND valid<>'N')", ""},
        {&TDM::rte_pnt, "SELECT * FROM significant_point WHERE valid<>'N'", ""},
        {&TDM::RTESEG_SIGN_PNT, "SELECT * FROM vsign_point", ""},
        {&TDM::ENR_from_PNT, "SELECT * FROM vpointinroute WHERE point=:id", "I_SIGN_PT"},
        {&TDM::spc_serv, serviceList("'ATS','ATC','APP','TWR','FIS','AFIS','UAC'"), "I_AIRSPACE"},
        {&TDM::ATS_ORG_AUTH,
         R"(SELECT O.id, O.txt_name FROM org_auth O JOIN "CATALOG" T ON T.id=O.code_type )"
         "WHERE trim(T.txt_code) IN ('ATS','ATC') ORDER BY O.txt_name",
         ""},
        {&TDM::adhp_serv, serviceList("'ATS','ATC','APP','TWR','ADIS','SMC','SMR'"), "I_ADHP"},
        {&TDM::AD_POINT,
         "SELECT A.point AS id, A.adhp, P.point_type, P.txt_name, P.code_id FROM ad_hp_point A "
         "JOIN vsign_point P ON P.id=A.point WHERE A.adhp=:id ORDER BY P.txt_name",
         "I_ADHP"},
        {&TDM::runways,
         std::string("SELECT D.id, D.rwy AS owner, D.txt_desig, D.val_true_brg, D.val_mag_brg, D.txt_rmk, C.geo_lat, C.geo_long, "
                     "C.val_elev, trim(UE.txt_code)::varchar(16) AS uomelev, R.val_len_nominal, R.val_wid_nominal, "
                     "trim(UL.txt_code)::varchar(16) AS uomlen FROM rwy_direction D JOIN rwy R ON R.id=D.rwy ") +
             kThreshold +
             R"(LEFT JOIN "CATALOG" UE ON UE.id=C.uom_elev LEFT JOIN "CATALOG" UL ON UL.id=R.uom_dim_strip )"
             "WHERE R.adhp=:id AND D.valid<>'N' AND R.valid<>'N' ORDER BY R.txt_desig, D.txt_desig",
         "I_ADHP"},
        {&TDM::r_rwydir_adhp,
         std::string("SELECT D.*, C.geo_lat, C.geo_long FROM rwy_direction D JOIN rwy R ON R.id=D.rwy ") + kThreshold +
             "WHERE R.adhp=:id ORDER BY D.txt_desig",
         "I_ADHP"},
        {&TDM::DIR,
         R"(SELECT D.id, R.txt_desig AS "RWY", R.val_len_strip, R.val_wid_strip, D.txt_desig AS "DER", D.val_mag_brg )"
         "FROM rwy_direction D JOIN rwy R ON R.id=D.rwy WHERE R.adhp=:id AND D.valid<>'N' AND R.valid<>'N' "
         "ORDER BY R.txt_desig, D.txt_desig",
         "I_ADHP"},
        {&TDM::lk_twy, "SELECT id, txt_desig FROM twy WHERE adhp=:id AND valid<>'N' ORDER BY txt_desig", "I_ADHP"},
        {&TDM::lk_apron, "SELECT id, txt_name FROM apron WHERE adhp=:id AND valid<>'N' ORDER BY txt_name", "I_ADHP"},
        {&TDM::lk_gate, "SELECT id, txt_desig FROM gate_stand WHERE adhp=:id AND valid<>'N' ORDER BY txt_desig", "I_ADHP"},
        {&TDM::ad_surf_objects, std::string("SELECT * FROM (") + kSurfaceObjects + ") O ORDER BY obj, name", "I_ADHP"},
        {&TDM::out_surface_brd,
         std::string("SELECT B.id, B.object, O.obj, O.name, B.txt_rmk FROM ad_hp_surface_border B LEFT JOIN (") +
             kSurfaceObjects + ") O ON O.id=B.object WHERE B.adhp=:id AND B.valid<>'N' ORDER BY O.obj, O.name",
         "I_ADHP"},
        {&TDM::lgsys_borders,
         "SELECT L.id, L.locate, W.obj, W.name, L.code_psn_twy, L.code_psn_tlof, L.code_psn_fato_rwy, L.txt_descr "
         "FROM surface_lgt_sys L LEFT JOIN (SELECT id, 'ВПП'::varchar(10) AS obj, txt_desig::varchar(64) AS name FROM rwy "
         "UNION ALL SELECT id, 'Курс', txt_desig FROM rwy_direction UNION ALL SELECT id, 'Перрон', txt_name FROM apron "
         "UNION ALL SELECT id, 'РД', txt_desig FROM twy) W ON W.id=L.locate "
         "WHERE L.adhp=:id AND L.valid<>'N' ORDER BY W.obj, W.name",
         "I_ADHP"},
        {&TDM::MSA_OBJECT,
         R"(SELECT * FROM (SELECT id, point_type AS "OBJ", txt_name AS name FROM significant_point )"
         "WHERE adhp=:id AND point_type<>8 AND valid<>'N' "
         "UNION ALL SELECT id, 100, txt_name FROM mls WHERE adhp=:id AND valid<>'N' "
         R"(UNION ALL SELECT id, 101, txt_name FROM ad_hp WHERE id=:id) M ORDER BY "OBJ", id)",
         "I_ADHP"},
        {&TDM::ad_obst_vertex, obstacleVertices("obstacle"), "obstacle_in"},
        {&TDM::rwyproc,
         "SELECT id, owner, txt_desig, val_true_brg, val_mag_brg, geo_lat, geo_long, adhp FROM vrunway WHERE adhp=:id "
         "ORDER BY id",
         "I_ADHP"},
        {&TDM::HoldPoint,
         "SELECT DISTINCT ON (P.code_id, P.id) P.id, P.point_type, P.txt_name, P.code_id, P.geo_lat, P.geo_long, "
         "H.code_trans_id FROM vsign_point P LEFT JOIN holding_procedure H ON H.code_trans_id=P.id AND H.valid<>'N' "
         "AND COALESCE(H.object, 0)=0 WHERE P.border=:brd AND P.valid<>'N' AND P.code_id IS NOT NULL "
         "ORDER BY P.code_id, P.id",
         ""},
        {&TDM::HOLD_STAR,
         "SELECT S.id, S.rwydir, S.txt_desig FROM star S WHERE S.valid<>'N' AND S.rwydir IN "
         "(SELECT D.id FROM rwy_direction D JOIN rwy R ON R.id=D.rwy WHERE R.adhp=:id) ORDER BY S.txt_desig",
         "I_ADHP"},
        {&TDM::o_obstacle_constr, "SELECT * FROM constr_time WHERE obstacle=:id AND valid<>'N' ORDER BY work_hr", "o_obstacle"},
        {&TDM::obstacle_vertex, obstacleVertices("id"), "o_obstacle"},
        {&TDM::r_org_auth, "SELECT id, txt_name FROM org_auth WHERE valid<>'N' ORDER BY txt_name", ""},
        {&TDM::restr_org_auth,
         R"(SELECT O.id, O.txt_name FROM org_auth O JOIN "CATALOG" T ON T.id=O.code_type )"
         "WHERE O.valid<>'N' AND trim(T.domain)='CODE_TYPE_ORG' AND trim(T.txt_code) IN ('S','IO') ORDER BY O.txt_name",
         ""},
        {&TDM::r_acft_reg,
         "SELECT G.id, G.acft, G.border, G.register_nr, G.register_data, G.valid, A.model_name FROM aircraft_register G "
         "JOIN aircraft A ON A.id=G.acft WHERE A.model_name LIKE :model AND G.register_nr LIKE :regno "
         "AND G.register_data>=:DT ORDER BY G.register_nr",
         ""},
    };
    // A link to a master can name a query that comes later in the list, because the names exist
    // before this loop; the order of the entries therefore carries no meaning.
    for (const QuerySpec& spec : specs) {
        db::TPSQLQuery& query = this->*spec.query;
        query.setSql(spec.sql);
        // With a master, :id stands for the id of its current row, and :obstacle for the column
        // obstacle of obstacle_in. Queries left without one but with parameters, such as
        // population with :id, HoldPoint with :brd or r_acft_reg with :model, :regno and :DT, need
        // their values from code before they are opened.
        if (*spec.master) query.setDataSource(sourceNamed(spec.master));
    }
    // Edited in place by the aircraft dictionary.
    for (db::TPSQLQuery* query : {&r_acft_reg, &FAcftReg}) {
        query->setRequestLive(true);
        // r_acft_reg joins aircraft_register with aircraft, so the table that takes the edits is
        // named outright. model_name comes from the other table and is there for display.
        query->setUpdateTable("aircraft_register");
    }
    // The method behind both this filter and the one of rte_pnt is ValidFilterRecord, attached in
    // bindCatalogueHandlers. r_adhp already tests valid in its SQL, and so does rte_pnt.
    r_adhp.setFiltered(true);
    rte_pnt.setFiltered(true);
    // The list names TDataSet pointers explicitly, because a braced list in a range for needs one
    // element type. O_RTE_SEG and o_obstacle are registered here although their SQL is set only
    // afterwards, in defineOutputQueries.
    for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{
             &catalog_list, &r_adhp, &population, &global, &SrcInfo, &TIMETABLE, &RTESEG_SIGN_PNT, &ENR_from_PNT,
             &O_RTE_SEG, &spc_serv, &ATS_ORG_AUTH, &adhp_serv, &AD_POINT, &runways, &r_rwydir_adhp, &DIR, &lk_twy,
             &lk_apron, &lk_gate, &out_surface_brd, &ad_surf_objects, &lgsys_borders, &MSA_OBJECT, &ad_obst_vertex,
             &rwyproc, &HoldPoint, &HOLD_STAR, &o_obstacle, &o_obstacle_constr, &obstacle_vertex, &r_org_auth,
             &restr_org_auth, &r_acft_reg})
        RegisterDataSet(*ds);
}

namespace {

// The text of a vertical limit from its value column, the code of its unit and of its reference:
// FL as "FL" and the truncated level; FT as feet, or "(...ft)" above the ground (HEI); other units
// in steps of 50, or "(...)" above the ground. 0 is the named ground or top value.
std::string limitText(const std::string& value, const std::string& unit, const std::string& ref, const char* zero,
                      const char* suffix) {
    // Cuts off decimals and does not round: 95.7 becomes "95". The cast to bigint comes before the
    // one to text so that no decimal point or zeros are left in it.
    const std::string v = "trunc(" + value + ")::bigint::text";
    // Rounds down to a step of 50 for positive values: 1234 / 50 is 24.68, trunc gives 24, and 24
    // * 50 gives "1200".
    const std::string by50 = "(trunc(" + value + " / 50) * 50)::bigint::text";
    // The cases are tried in order, so 0 gives the name in zero whatever the unit. With the suffix
    // " ", 95 in FL gives "FL95 ", 3000 in FT gives "3000ft " and the same above the ground
    // "(3000ft)", 1234 in metres gives "1200 " or "(1200)". The suffix is not added to the zero
    // name or the bracketed forms. A unit or reference missing from CATALOG is null, equals
    // nothing and falls to the ELSE branch, so such a value is treated as metres above no
    // particular ground.
    return "CASE WHEN " + value + " IS NULL THEN NULL WHEN " + value + " = 0 THEN '" + zero + "' WHEN " + unit +
           " = 'FL' THEN 'FL' || " + v + " || '" + suffix + "' WHEN " + unit + " = 'FT' THEN CASE WHEN " + ref +
           " = 'HEI' THEN '(' || " + v + " || 'ft)' ELSE " + v + " || 'ft" + suffix + "' END ELSE CASE WHEN " + ref +
           " = 'HEI' THEN '(' || " + by50 + " || ')' ELSE " + by50 + " || '" + suffix + "' END END";
}

// The route segment limits: "FL" and the level, the value and "ft", else the value and " M".
std::string segmentLimitText(const std::string& value, const std::string& unit) {
    // Decimals are cut off and not rounded, and unlike limitText there are no steps of 50: 1234.6
    // in metres gives "1234 M".
    const std::string v = "trunc(" + value + ")::bigint::text";
    // Zero has no name here: it gives "FL0", "0ft" or "0 M" by its unit. The reference of the
    // limit is not considered either. A unit missing from CATALOG is null and ends in the last
    // branch, with " M". Each part joined must be non-null, since || with a null gives null; the
    // first case takes care of that.
    return "CASE WHEN " + value + " IS NULL THEN NULL WHEN " + unit + " = 'FL' THEN 'FL' || " + v + " WHEN " + unit +
           " = 'FT' THEN " + v + " || 'ft' ELSE " + v + " || ' M' END";
}

// The alias has to be one that the FROM clause gives to CATALOG. Those joins are LEFT JOINs, so
// the expression may be null, and both limit texts above then take their ELSE branch.
std::string codeOf(const std::string& alias) { return "trim(" + alias + ".txt_code)"; }

} // namespace

// Gives the output lists their SQL and declares the fields of these and of several helper queries.
// Fields are declared after the SQL and before the calculated fields and handlers are attached. A
// column missing from a declaration is not among the fields declared here even if the SQL selects
// it, so the two are to be changed together.
void TDM::defineOutputQueries() {
    // The casts around :D1 are needed because PostgreSQL cannot tell the type of a bare parameter
    // in an IS NULL test. With a date set, both ends of the period count as inside it, and a row
    // with a null data_wef or data_til is not listed, since BETWEEN is then not true.
    O_SIGN_PT.setSql(std::string("SELECT id, valid, data_wef, data_til, point_type, txt_name, txt_name_alt, geo_lat, geo_long, "
                                 "code_datum, border, mode FROM significant_point WHERE valid<>'N' AND ") + kDatedByD1);
    // The fields follow this text and not the SELECT: valid is selected second but is the last
    // field. From mode to geo_long they stand at the same positions, 2 to 9, as in I_SIGN_PT. Both
    // datasets share the filter InputPointFilterRecord, and filters read by position, so keep
    // these places when adding a column; code_datum fills the place that airac has in the table.
    addColumns(O_SIGN_PT, "id:I code_datum:I mode:C data_wef:D data_til:D border:I point_type:I txt_name:S geo_lat:F "
                          "geo_long:F _datum:_ _border:_ txt_name_alt:S valid:C");

    // A null D1 means today here, unlike in the lists that use kDatedByD1, where it means every
    // date. The count always yields one row, 0 at least, so the CROSS JOIN loses no route. With
    // :isbrd at 0 a route needs a segment in one of the borders given, for a count of 1 is greater
    // than 0; with -1 routes without such a segment pass as well. A null :border matches nothing
    // and gives 0.
    O_ENROUTE.setSql("SELECT R.*, trim(K.txt_code)::varchar(16) AS enr_type, N.cnt FROM en_route_rte R "
                     "LEFT JOIN \"CATALOG\" K ON K.id=R.code_type "
                     "CROSS JOIN LATERAL (SELECT count(*) AS cnt FROM rte_seg S WHERE S.route=R.id AND S.valid='Y' "
                     "AND S.border = ANY(CAST(:border AS integer[]))) N "
                     "WHERE R.valid<>'N' AND N.cnt > :isbrd AND COALESCE(CAST(:D1 AS date), current_date) "
                     "BETWEEN R.data_wef AND R.data_til ORDER BY R.txt_desig");

    // A segment runs from its point to the point of the next row by seqnr; without a live next
    // row and point there is no segment to list.
    O_RTE_SEG.setSql("SELECT S.*, P1.txt_name AS pnt1, P2.txt_name AS pnt2, " +
                     segmentLimitText("S.val_dist_ver_upper", codeOf("UU")) + " AS _upper, " +
                     segmentLimitText("S.val_dist_ver_lower", codeOf("UL")) + " AS _lower "
                     "FROM rte_seg S "
                     "JOIN LATERAL (SELECT X.point, X.valid FROM rte_seg X WHERE X.route=S.route AND X.seqnr>S.seqnr "
                     "ORDER BY X.seqnr LIMIT 1) NX ON NX.valid<>'N' "
                     "JOIN significant_point P2 ON P2.id=NX.point AND P2.valid<>'N' "
                     "LEFT JOIN significant_point P1 ON P1.id=S.point "
                     "LEFT JOIN \"CATALOG\" UU ON UU.id=S.uom_dist_ver_upper "
                     "LEFT JOIN \"CATALOG\" UL ON UL.id=S.uom_dist_ver_lower "
                     "WHERE S.route=:id AND S.valid<>'N' ORDER BY S.seqnr");
    // Ties :id to the current route. With rows 10, 20 and 30 the list has 10 to 20 and 20 to 30;
    // row 30 closes the route and is not listed. The next row is picked before its valid is
    // tested: if 20 is marked N, row 10 disappears from the list and is not joined to 30. Moving
    // the test of valid into the inner SELECT would bridge such gaps.
    O_RTE_SEG.setDataSource(sourceNamed("O_ENROUTE"));

    // CATALOG is joined four times, for the unit and the reference of each limit. They are LEFT
    // JOINs, so an airspace without a unit or reference is still listed. An upper limit of 0 reads
    // UNL and a lower one GND; a space from 0 to 245 in FL reads "GND" and "FL245 ". The date is
    // tested as in O_SIGN_PT: null lists every date.
    O_AIRSPACE.setSql(
        "SELECT A.*, " + limitText("A.val_dist_ver_upper", codeOf("UU"), codeOf("RU"), "UNL", " ") + " AS _upper, " +
        limitText("A.val_dist_ver_lower", codeOf("UL"), codeOf("RL"), "GND", " ") + " AS _lower FROM airspace A " +
        "LEFT JOIN \"CATALOG\" UU ON UU.id=A.uom_dist_ver_upper LEFT JOIN \"CATALOG\" RU ON RU.id=A.code_dist_ver_upper "
        "LEFT JOIN \"CATALOG\" UL ON UL.id=A.uom_dist_ver_lower LEFT JOIN \"CATALOG\" RL ON RL.id=A.code_dist_ver_lower "
        "WHERE A.valid<>'N' AND " + kDatedByD1);
    // _upper and _lower are data fields, since the SQL computes them, while _spc_type and _border
    // are filled in by a handler. The first 26 fields, from id to txt_name_alt, stand in the order
    // of I_AIRSPACE, with which this list shares AirspaceFilterRecord; after them the two differ,
    // and valid is at another position in each.
    addColumns(O_AIRSPACE,
               "id:I airac:I mode:C data_wef:D data_til:D border:I adhp:I code_type:I code_id:S txt_name:S "
               "code_border_type:I code_class:I code_activity:I code_mil:I val_dist_ver_upper:F uom_dist_ver_upper:I "
               "code_dist_ver_upper:I val_dist_ver_lower:F uom_dist_ver_lower:I code_dist_ver_lower:I val_dist_ver_mnm:F "
               "uom_dist_ver_mnm:I code_dist_ver_mnm:I val_lower_limit:F code_id_alt:S txt_name_alt:S _upper:S _lower:S "
               "_spc_type:_ _border:_ valid:C");

    // The longest runway in metres: the nominal length, feet converted.
    O_ADHP.setSql("SELECT A.*, (SELECT round(max(CASE WHEN trim(U.txt_code)='FT' THEN R.val_len_nominal * 0.3048 "
                  "ELSE R.val_len_nominal END))::integer FROM rwy R LEFT JOIN \"CATALOG\" U ON U.id=R.uom_dim_strip "
                  "WHERE R.adhp=A.id AND R.valid<>'N') AS max_rwylen_m FROM ad_hp A WHERE A.valid<>'N' ORDER BY A.txt_name");
    // In the SQL the feet are converted before the maximum is taken, so mixed units compare
    // correctly: 8000 ft is 2438.4 m and loses to 2500 m, giving 2500. The result is rounded after
    // that. A runway whose unit is missing from CATALOG counts as metres, and an aerodrome without
    // a valid runway has a null max_rwylen_m. The column exists in the query alone, which is why
    // the table's column text lacks it.
    addColumns(O_ADHP,
               "id:I org_auth:I code_id:S code_ops:I txt_name:S code_icao:C code_iata:C code_type:I txt_descr_ref_pt:S "
               "geo_lat:F geo_long:F code_datum:I val_geo_accuracy:F uom_geo_accuracy:I val_elev:F val_elev_accuracy:F "
               "val_geoid_undulation:F uom_dist_ver:I txt_ver_datum:S txt_name_city_ser:S txt_descr_site:S val_mag_var:F "
               "val_mag_var_chg:F date_mag_var:I val_ref_t:F uom_ref_t:I txt_name_admin:S txt_descr_acl:S "
               "txt_descr_sry_pwr:S txt_descr_wdi:S txt_descr_ldi:S status:I val_transition_alt:F uom_transition_alt:I "
               "protect:I txt_rmk:S mode:C border:I txt_name_alt:S txt_descr_ref_pt_alt:S txt_descr_site_alt:S "
               "txt_descr_acl_alt:S txt_descr_sry_pwr_alt:S txt_descr_wdi_alt:S txt_descr_ldi_alt:S _code_ops:_ "
               "_code_type:_ _code_sts:_ _datum:_ _uom_ver:_ _border:_ city:I flight_type:I valid:C val_ref_t13:F "
               "code_ngea_class:I max_rwylen_m:I");

    // The construction state in force is the latest one begun by the working date.
    o_obstacle.setSql("SELECT O.id, O.border, O.code_id, O.txt_name, O.code_type, O.light_mode, O.mark_pattern, "
                      "O.mark_first_color, O.mark_second_color, O.code_status, O.mode, O.group_of, C.work_hr, O.code_metric "
                      "FROM obstacle O JOIN LATERAL (SELECT work_hr FROM constr_time WHERE obstacle=O.id AND valid<>'N' "
                      "AND work_hr <= COALESCE(CAST(:D1 AS date), current_date) ORDER BY work_hr DESC LIMIT 1) C ON true "
                      "WHERE O.valid<>'N' ORDER BY O.id");
    // The lateral join is an inner one, so an obstacle with no valid state begun by the working
    // date is not listed at all. With states begun in March and June, a working date in May takes
    // the one of March. A null D1 means today. work_hr comes from that state; the other data
    // columns are those of the obstacle itself.
    addColumns(o_obstacle, "id:I border:I code_id:S txt_name:S code_type:I light_mode:I mark_pattern:I mark_first_color:I "
                           "mark_second_color:I code_status:I mode:C group_of:I work_hr:D code_metric:I _code_type:_ "
                           "_mark_pattern:_ _group_of:_ _code_metric:_");

    addColumns(TIMETABLE, "id:I object:I code_work_hr:I valid:C cat_codeHR:_");
    // One text for two queries, because spc_serv and adhp_serv get their SELECT list from
    // serviceList and differ just in the service types. A column added there has to be added here
    // for both.
    const char* serviceColumns = "refid:I id:I code_type:I txt_type:S txt_call_sign:S fid:I val_freq_trans:F uom_freq:I "
                                 "lng:I lang:S";
    addColumns(spc_serv, serviceColumns);
    addColumns(adhp_serv, serviceColumns);
    // The SQL selects S.*, so the fields are taken from the entry table of the same rows: a column
    // added to I_RTESEG in kTables appears here without further work. The calculated fields of
    // I_RTESEG do not come along, as they are not in that text.
    addColumns(O_RTE_SEG, columnsOf(&TDM::I_RTESEG));
    // Added behind the columns of rte_seg, so their positions stay equal to those in I_RTESEG.
    // These four exist in the SQL alone: the names of the two end points and the limits as text.
    addColumns(O_RTE_SEG, "pnt1:S pnt2:S _upper:S _lower:S");
    // Selected with * from significant_point, the table behind I_SIGN_PT, so the same text fits
    // both.
    addColumns(rte_pnt, columnsOf(&TDM::I_SIGN_PT));
    addColumns(runways, "id:I owner:I txt_desig:S val_true_brg:F val_mag_brg:F txt_rmk:S geo_lat:F geo_long:F val_elev:F "
                        "uomelev:S val_len_nominal:F val_wid_nominal:F uomlen:S");
    addColumns(rwyproc, "id:I owner:I txt_desig:S val_true_brg:F val_mag_brg:F geo_lat:F geo_long:F adhp:I");
    // _selected is a mark with no column behind it in the SQL. defineCalculatedFields finds it
    // here and attaches no text handler to it.
    addColumns(out_surface_brd, "id:I object:I obj:S name:S txt_rmk:S _selected:_");
    addColumns(lgsys_borders, "id:I locate:I obj:S name:S code_psn_twy:I code_psn_tlof:I code_psn_fato_rwy:I txt_descr:S "
                              "_codetype:_ _selected:_");
    // RWY and DER stay in capitals to match the quoted aliases of the SQL. _rwy is a third,
    // calculated field, whose text joins the two strip dimensions.
    addColumns(DIR, "id:I RWY:S val_len_strip:F val_wid_strip:F DER:S val_mag_brg:F _rwy:_");
    addColumns(HoldPoint, "id:I point_type:I txt_name:S code_id:S geo_lat:F geo_long:F code_trans_id:I");
    addColumns(r_acft_reg, "id:I acft:I border:I register_nr:S register_data:D valid:C model_name:S");
    for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&O_SIGN_PT, &O_ENROUTE, &O_AIRSPACE, &O_ADHP, &o_obstacle})
        ds->setFiltered(true);
    // Until the output forms set the working date, the lists show every date.
    for (db::TPSQLQuery* list : {&O_SIGN_PT, &O_ENROUTE, &O_AIRSPACE, &o_obstacle}) list->ParamByName("D1").Clear();
}

namespace {

using GetTextHandler = void (TDM::*)(db::TField&, std::string&, bool);

// A calculated field: its text from the lookup kind Tag by the key column, or from a handler;
// `columns` names the two columns a size, strength or minima text joins.
struct CalcSpec {
    // The dataset that owns the field. The array of these entries is local to
    // defineCalculatedFields and is read once; what lasts is copied into the field's own
    // properties.
    db::TDataSet* dataSet;
    const char* name;
    // Stored in the Tag of the field, from which OnLookupGetText tells what kind of lookup to do.
    // One handler can thus serve fields of many datasets. It has meaning just with a key; entries
    // with another handler have 0.
    int tag;
    // Name of the column whose value is looked up, kept in the field's LookupKeyFields. The field
    // itself remains a calculated one and is not a lookup field in the sense of
    // defineLookupFields.
    const char* key;
    // May be null for a field that only has to exist, as the _selected marks; then no text handler
    // is attached.
    GetTextHandler handler;
    // Two column names separated by a semicolon, in the order in which the text joins them. They
    // travel in the field's ConstraintErrorMessage, so that property is not free for a message on
    // these fields.
    const char* columns;
};

} // namespace

// Completes the calculated fields that the column texts declared and adds those they did not. The
// handlers receive just the field, so each field is given what its handler needs: the kind of
// lookup, the key column or the pair of columns.
void TDM::defineCalculatedFields() {
    const GetTextHandler lookup = &TDM::OnLookupGetText;
    // An entry takes one of three shapes: a lookup with a tag and a key column, a handler of its
    // own with an empty key, or neither. Some handlers, such as OnGetSegmentAngle and
    // OnLevelsGetText, have no columns listed either and have to know theirs. One column can feed
    // two fields: PROC_LEQ shows code_type through the kinds 0 and 108.
    const CalcSpec specs[] = {
        {&O_SIGN_PT, "_datum", 0, "code_datum", lookup, ""},
        {&O_SIGN_PT, "_border", 109, "world_region", lookup, ""},
        {&O_ADHP, "_code_ops", 0, "code_ops", lookup, ""},
        {&O_ADHP, "_code_type", 0, "code_type", lookup, ""},
        {&O_ADHP, "_code_sts", 0, "status", lookup, ""},
        {&O_ADHP, "_datum", 0, "code_datum", lookup, ""},
        {&O_ADHP, "_uom_ver", 0, "uom_dist_ver", lookup, ""},
        {&O_ADHP, "_border", 109, "world_region", lookup, ""},
        {&O_AIRSPACE, "_spc_type", 0, "code_type", lookup, ""},
        {&O_AIRSPACE, "_border", 109, "world_region", lookup, ""},
        {&o_obstacle, "_code_type", 0, "code_type", lookup, ""},
        {&o_obstacle, "_mark_pattern", 0, "mark_pattern", lookup, ""},
        {&o_obstacle, "_group_of", 0, "group_of", lookup, ""},
        {&o_obstacle, "_code_metric", 0, "code_metric", lookup, ""},
        {&I_AIRSPACE, "_spctype", 0, "code_type", lookup, ""},
        {&I_ADHP, "_code_ops", 0, "code_ops", lookup, ""},
        {&adhp_serv, "_code_type", 0, "code_type", lookup, ""},
        {&rwy, "_metric", 0, "", &TDM::MetricGetText, "val_len_nominal;val_wid_nominal"},
        {&I_IAP, "_selected", 0, "", nullptr, ""},
        {&I_STAR, "trans_point", 105, "code_trans_id", lookup, ""},
        {&I_STAR, "_selected", 0, "", nullptr, ""},
        {&I_SID, "trans_point", 105, "code_trans_id", lookup, ""},
        {&I_SID, "_selected", 0, "", nullptr, ""},
        {&PROC_LEQ, "_code_type_view", 0, "code_type", lookup, ""},
        {&PROC_LEQ, "_point", 105, "point", lookup, ""},
        {&PROC_LEQ, "_code_type_dom", 108, "code_type", lookup, ""},
        {&TIMETABLE, "cat_codeHR", 108, "code_work_hr", lookup, ""},
        {&I_HOLD, "trans_point", 105, "code_trans_id", lookup, ""},
        {&I_HOLD, "_selected", 0, "", nullptr, ""},
        {&rwy_geo, "_metric", 0, "", &TDM::MetricGetText, "val_len;val_wid"},
        {&rwy_geo, "_strength", 0, "", &TDM::OnStrengthGetText, "code_strength;txt_descr_strength"},
        {&res_ORG_AUTH, "_state", 109, "txt_name", lookup, ""},
        {&rwy_cline_pt, "_rwy_DER", 104, "rwydir", lookup, ""},
        {&rwy_dist_decl, "_rwydir", 104, "rwydir", lookup, ""},
        {&rwy_dist_decl, "_twy", 110, "twy", lookup, ""},
        {&rwy_dist_decl, "_type", 0, "code_type", lookup, ""},
        {&twy, "_strength", 0, "", &TDM::OnStrengthGetText, "code_strength;txt_descr_strength"},
        {&gate_stand, "_apron", 101, "apron", lookup, ""},
        {&apron, "_strength", 0, "", &TDM::OnStrengthGetText, "code_strength;txt_descr_strength"},
        {&twy_cline_pt, "_hold_pos", 100, "id", lookup, ""},
        {&fato_cline_pt, "_fato_DER", 6, "fatodir", lookup, ""},
        {&land_prot_area, "_fatodir", 6, "object", lookup, ""},
        {&land_prot_area, "_rwydir", 6, "object", lookup, ""},
        {&land_prot_area, "_metric", 0, "", &TDM::MetricGetText, "val_len;val_wid"},
        {&swy, "_strength", 0, "", &TDM::OnStrengthGetText, "code_strength;txt_descr_strength"},
        {&swy, "_metric", 0, "", &TDM::MetricGetText, "val_len;val_wid"},
        {&ruddering, "_code_type", 0, "code_type", lookup, ""},
        {&ruddering, "_gate", 102, "gate", lookup, ""},
        {&ruddering, "_twy", 110, "twyid", lookup, ""},
        {&ils, "_code_cat", 0, "code_cat", lookup, ""},
        {&ils, "_rwydir", 104, "rwydir", lookup, ""},
        {&sf_light_sys, "_code_rwy_psn", 0, "code_psn_fato_rwy", lookup, ""},
        {&sf_light_sys, "_code_twy_psn", 0, "code_psn_twy", lookup, ""},
        {&sf_light_sys, "_code_tlof_psn", 0, "code_psn_tlof", lookup, ""},
        {&sf_light_grp, "_size", 0, "", &TDM::MetricGetText, "no_length;no_width"},
        {&sf_light_grp, "_code_colour", 0, "code_colour", lookup, ""},
        {&sf_light_grp, "_code_intst", 0, "code_intst", lookup, ""},
        {&rwydir_als, "_code_type", 0, "code_type", lookup, ""},
        {&rwydir_als, "_code_intst", 0, "code_intst", lookup, ""},
        {&aero_light, "_rwydir", 104, "direct", lookup, ""},
        {&obstacle_in, "_obstacle", 103, "obstacle", lookup, ""},
        {&oca_och, "_cat_acft", 0, "code_cat_acft", lookup, ""},
        {&obstacle_dir, "_obstacle", 103, "obstacle", lookup, ""},
        {&ADDRESS, "_addr_type", 0, "code_type", lookup, ""},
        {&out_surface_brd, "_selected", 0, "", nullptr, ""},
        {&lgsys_borders, "_codetype", 0, "", &TDM::lgsys_borders_codetypeGetText, ""},
        {&lgsys_borders, "_selected", 0, "", nullptr, ""},
        {&res_UNIT, "_adhp", 107, "adhp", lookup, ""},
        {&DIR, "_rwy", 0, "", &TDM::MetricMeterGetText, "val_len_strip;val_wid_strip"},
        {&rwy_meteo, "_value", 0, "", &TDM::MetricMeterGetText, "val_height;val_mm"},
        {&I_RTESEG, "_point", 105, "point", lookup, ""},
        {&I_RTESEG, "_point_type", 106, "point", lookup, ""},
        {&I_RTESEG, "_track", 0, "", &TDM::OnGetSegmentAngle, ""},
        {&I_RTESEG, "_level", 0, "", &TDM::OnSegLevelGetText, ""},
        {&I_RTESEG, "_hdist", 0, "", &TDM::OnSegDistanceGetText, ""},
        {&I_RTESEG, "_border", 109, "world_region", lookup, ""},
        {&metwork, "_info", 111, "code_report", lookup, ""},
        {&I_HOLD_RTE, "trans_point", 105, "code_trans_id", lookup, ""},
        {&I_HOLD_RTE, "_selected", 0, "", nullptr, ""},
        {&I_HOLD_RTE, "_levels", 0, "", &TDM::OnLevelsGetText, ""},
    };
    for (const CalcSpec& spec : specs) {
        db::TDataSet& ds = *spec.dataSet;
        // O_SIGN_PT already has _datum from its column text, so the field is found and keeps its
        // position. rwy has no _metric, so nothing is found.
        db::TField* field = ds.FindField(spec.name);
        // Appended behind the data columns, which leaves the positions read by the filters as they
        // were. Adding without the search above would give some datasets two fields of one name.
        if (!field) field = &ds.addField(spec.name, db::fkCalculated, db::ftString);
        field->Tag = spec.tag;
        field->LookupKeyFields = spec.key;
        // A property put to another use: it carries the pair of columns for the handlers that join
        // two values, such as "val_len;val_wid" for MetricGetText. It is set for the other fields
        // too, as an empty text.
        field->ConstraintErrorMessage = spec.columns;
        // A field without a handler is left as it is here. The handler is a method of the module,
        // hence the pair of this and the method.
        if (spec.handler) field->OnGetText = {this, spec.handler};
    }
}

// Adds the fields that show a name from another dataset in place of an id. They differ from the
// calculated lookups above: here the dataset layer does the search from the properties set, with
// no handler of the module.
void TDM::defineLookupFields() {
    struct LookupSpec {
        db::TDataSet* dataSet;
        const char* name;
        // The column of the edited dataset that holds the id, so the id of the other dataset's row
        // is what gets stored.
        const char* key;
        // Has to deliver a column id, because the loop below uses that name for all entries. This
        // is why AD_POINT selects A.point AS id. The names available are those its SQL lets
        // through: r_rwydir_adhp does not test valid, so a stopway still shows a direction marked
        // deleted, while ad_surf_objects lists valid surfaces alone.
        db::TDataSet* lookup;
        const char* result;
    };
    const LookupSpec specs[] = {
        {&I_IAP, "trans_point", "code_trans_id", &AD_POINT, "txt_name"},
        {&res_ORG_AUTH, "_parrent", "parrent", &ATS_ORG_AUTH, "txt_name"},
        {&swy, "_rwydir", "rwydir", &r_rwydir_adhp, "txt_desig"},
        {&surface_brd, "_object", "object", &ad_surf_objects, "name"},
        {&adhp_acft_usage, "_adhp", "adhp", &O_ADHP, "txt_name"},
        {&acft_restr_org, "_police", "state_org", &restr_org_auth, "txt_name"},
        {&acft_restr_org, "_border", "border", &GEO_BORDER, "txt_code"},
        {&r_acft_reg, "_border", "border", &GEO_BORDER, "txt_code"},
    };
    for (const LookupSpec& spec : specs) {
        // Added without a search for an existing field, so these names must not appear in a column
        // text or in the list of calculated fields for the same dataset. Placed at the end, they
        // do not shift the data columns.
        db::TField& field = spec.dataSet->addField(spec.name, db::fkLookup, db::ftString);
        field.KeyFields = spec.key;
        field.LookupDataSet = spec.lookup;
        field.LookupKeyFields = "id";
        field.LookupResultField = spec.result;
    }
}

// Attaches the module's methods to the events of the datasets and fields. It needs the fields of
// the steps before it. An event holds one handler, so a second assignment to the same event of a
// dataset replaces the first; look here before setting one elsewhere.
void TDM::bindCatalogueHandlers() {
    using Filter = void (TDM::*)(db::TDataSet&, bool&);
    // An output list and its entry table share one method, as O_ENROUTE and I_ENROUTE do, so both
    // show rows by the same rules. The method reads columns by position, so the columns it uses
    // must stand at the same index in both datasets, although one gets its fields from kTables and
    // the other from defineOutputQueries.
    const std::pair<db::TDataSet*, Filter> filters[] = {
        {&O_SIGN_PT, &TDM::InputPointFilterRecord}, {&I_SIGN_PT, &TDM::InputPointFilterRecord},
        {&O_ENROUTE, &TDM::RouteFilterRecord},      {&I_ENROUTE, &TDM::RouteFilterRecord},
        {&O_AIRSPACE, &TDM::AirspaceFilterRecord},  {&I_AIRSPACE, &TDM::AirspaceFilterRecord},
        {&O_ADHP, &TDM::AdHpFilterRecord},          {&I_ADHP, &TDM::AdHpFilterRecord},
        {&o_obstacle, &TDM::ObstacleFilterRecord},  {&I_OBSTACLE, &TDM::ObstacleFilterRecord},
        {&rte_pnt, &TDM::ValidFilterRecord},        {&r_adhp, &TDM::ValidFilterRecord},
        {&I_SID, &TDM::AdRouteFilterRecord},        {&I_STAR, &TDM::AdRouteFilterRecord},
        {&I_IAP, &TDM::AdRouteFilterRecord},        {&I_HOLD, &TDM::I_HOLDFilterRecord},
        {&HoldPoint, &TDM::HoldPointFilterRecord},  {&unitADMET, &TDM::unitADMETFilterRecord},
    };
    for (const auto& [ds, handler] : filters) {
        // The handler is set before the filter is switched on, so no row is tested without its
        // method. For a dataset that also has conditions in its SQL, the method can only narrow
        // the rows further.
        ds->OnFilterRecord = {this, handler};
        ds->setFiltered(true);
    }

    using Notify = void (TDM::*)(db::TDataSet&);
    // Each dataset stands here once, since a later entry would replace the earlier handler.
    // _SeqNrAfterInsert goes to tables that have a seqnr column. I_SPC_VERTEX has one too but gets
    // SetWgs84AfterInsert as its single handler, so anything more it needs on insert belongs in
    // that method or in the code that inserts.
    const std::pair<db::TDataSet*, Notify> inserts[] = {
        {&I_SPC_CLINE, &TDM::_SeqNrAfterInsert},   {&I_CONSTR_TIME, &TDM::_SeqNrAfterInsert},
        {&I_OBST_VERTEX, &TDM::_SeqNrAfterInsert}, {&rwy_geo, &TDM::_SeqNrAfterInsert},
        {&rwy_cline_pt, &TDM::_SeqNrAfterInsert},  {&twy_cline_pt, &TDM::_SeqNrAfterInsert},
        {&fato_cline_pt, &TDM::_SeqNrAfterInsert}, {&surface_vertex, &TDM::_SeqNrAfterInsert},
        {&rudder_vertex, &TDM::_SeqNrAfterInsert}, {&I_SPC_VERTEX, &TDM::SetWgs84AfterInsert},
        {&I_SID, &TDM::AdRouteAfterInsert},        {&I_STAR, &TDM::AdRouteAfterInsert},
        {&I_IAP, &TDM::AdRouteAfterInsert},        {&I_HOLD, &TDM::AdRouteAfterInsert},
        {&I_HOLD_RTE, &TDM::AdRouteAfterInsert},   {&sf_light_sys, &TDM::ReferenceAfterInsert},
        {&msa_group, &TDM::ReferenceAfterInsert},  {&msa, &TDM::ReferenceAfterInsert},
        {&aero_light, &TDM::ReferenceAfterInsert}, {&I_CATALOG, &TDM::I_CATALOGAfterInsert},
        {&adhp_acft_usage, &TDM::adhp_acft_usageAfterInsert}, {&rwy_meteo, &TDM::rwy_meteoAfterInsert},
        {&unitADMET, &TDM::unitADMETAfterInsert},
    };
    for (const auto& [ds, handler] : inserts) ds->AfterInsert = {this, handler};
    // The three tables have coordinates and the columns val_mag_var and date_mag_var. The event
    // comes before the post, so what the handler sets in the row is written with it and needs no
    // second update.
    for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{&I_SIGN_PT, &I_ADHP, &I_UDF_SIGN})
        ds->BeforePost = {this, &TDM::OnMagVarBeforePost};
    I_HOLD.BeforePost = {this, &TDM::I_HOLDBeforePost};
    // The call signs hang on i_frequency and the frequencies on i_service: the columns frequency
    // and service take the id of the current master row. The handler runs before the detail row is
    // written, which is the point where that id has to be settled.
    i_callsign.BeforePost = {this, &TDM::OnPostMaster};
    i_frequency.BeforePost = {this, &TDM::OnPostMaster};
    VOR.BeforePost = {this, &TDM::NavaidAfterPost};
    NDB.AfterPost = {this, &TDM::NavaidAfterPost};
    MKR.AfterPost = {this, &TDM::NavaidAfterPost};
    res_ORG_AUTH.AfterRefresh = {this, &TDM::res_ORG_AUTHAfterRefresh};
    // Attached to one field, so it runs when point_type changes and not when the row is posted.
    // The field exists from defineTables on; before that FieldByName would have nothing to return.
    I_SIGN_PT.FieldByName("point_type").OnValidate = {this, &TDM::I_SIGN_PTpoint_typeValidate};

    for (db::TDataSet* ds : std::initializer_list<db::TDataSet*>{
             &catalog_list, &I_ENROUTE, &I_RTE_CDR, &I_AIRSPACE, &I_SPC_VERTEX, &I_SPC_CLINE, &I_ADHP, &ADDRESS,
             &unitADMET, &UDF, &specnav_sys, &rwy, &runways, &r_rwydir_adhp, &DIR, &surface_brd, &ruddering, &ils, &mls,
             &rwy_meteo, &rwyproc, &I_SID, &I_STAR, &I_IAP, &I_HOLD, &HoldPoint, &I_OBSTACLE, &acft_meteo})
        ds->AfterScroll = {this, &TDM::OnScrollByMessage};

    // The data-field texts of the lists and editors.
    struct FieldHandler {
        db::TDataSet* dataSet;
        const char* field;
        GetTextHandler getText;
        // Written to the field's Tag for the text handler to read. It is 1 for val_len of
        // O_RTE_SEG, which shares HeightGetText with the heights, and 0 for the others.
        int tag;
    };
    // These are data fields: the stored value stays as it is and just the text shown changes. A
    // column may appear twice in different datasets with the same handler, as val_mag_brg does in
    // runways and rwyproc. An entry with HeightGetText also needs its unit column in the loop
    // further down; all six have one there.
    const FieldHandler texts[] = {
        {&O_ADHP, "val_elev", &TDM::HeightGetText, 0},
        {&O_AIRSPACE, "val_dist_ver_upper", &TDM::HeightGetText, 0},
        {&O_AIRSPACE, "val_dist_ver_lower", &TDM::HeightGetText, 0},
        {&O_AIRSPACE, "_upper", &TDM::MemoTextGetText, 0},
        {&O_AIRSPACE, "_lower", &TDM::MemoTextGetText, 0},
        {&O_SIGN_PT, "point_type", &TDM::PointTypeGetText, 0},
        {&rte_pnt, "point_type", &TDM::PointTypeGetText, 0},
        {&FRtePnt, "point_type", &TDM::PointTypeGetText, 0},
        {&O_RTE_SEG, "id", &TDM::I_RTESEGidGetText, 0},
        {&O_RTE_SEG, "val_dist_ver_upper", &TDM::HeightGetText, 0},
        {&O_RTE_SEG, "val_dist_ver_lower", &TDM::HeightGetText, 0},
        {&O_RTE_SEG, "val_len", &TDM::HeightGetText, 1},
        {&O_RTE_SEG, "val_mag_track", &TDM::AngleGetText, 0},
        {&O_RTE_SEG, "val_revers_mag_track", &TDM::AngleGetText, 0},
        {&O_RTE_SEG, "_upper", &TDM::MemoTextGetText, 0},
        {&O_RTE_SEG, "_lower", &TDM::MemoTextGetText, 0},
        {&runways, "val_mag_brg", &TDM::AngleGetText, 0},
        {&rwyproc, "val_mag_brg", &TDM::AngleGetText, 0},
        {&spc_serv, "val_freq_trans", &TDM::onFrequencyGetText, 0},
        {&lgsys_borders, "obj", &TDM::MemoTextGetText, 0},
        {&lgsys_borders, "name", &TDM::MemoTextGetText, 0},
        {&out_surface_brd, "name", &TDM::MemoTextGetText, 0},
        {&adhp_serv, "val_freq_trans", &TDM::onFrequencyGetText, 0},
        {&I_RTESEG, "id", &TDM::I_RTESEGidGetText, 0},
        {&ad_hp_gnd_ser, "id", &TDM::AutiIncGetText, 0},
        {&fuel, "id", &TDM::AutiIncGetText, 0},
        {&oil, "id", &TDM::AutiIncGetText, 0},
        {&pass_fac, "id", &TDM::AutiIncGetText, 0},
        {&I_RTE_CDR, "code_dir", &TDM::HideValueGetText, 0},
        {&I_AIRCRAFT, "id", &TDM::HideValueGetText, 0},
        {&I_AIRCRAFT, "code_engine", &TDM::I_AIRCRAFTcode_engineGetText, 0},
        {&acft_org, "acft_reg", &TDM::acft_orgacft_regGetText, 0},
        {&obstacle_in, "val_brg_thr", &TDM::AngleGetText, 0},
        {&HoldPoint, "point_type", &TDM::HideValueGetText, 0},
        {&HoldPoint, "code_trans_id", &TDM::HoldPointcode_trans_idGetText, 0},
    };
    for (const FieldHandler& h : texts) {
        // The name must be a field by now. For queries this means it was declared in
        // defineOutputQueries or by other code before this method runs; nothing in this method
        // creates a field.
        db::TField& field = h.dataSet->FieldByName(h.field);
        field.OnGetText = {this, h.getText};
        // Overwrites the Tag. A field that is also in the list of calculated fields would lose its
        // kind of lookup here; none of the entries above is in both.
        field.Tag = h.tag;
    }
    // The unit column of each height shown with its unit: the CATALOG id of the row.
    for (const auto& [ds, value, unit] : {std::tuple{&O_ADHP, "val_elev", "uom_dist_ver"},
                                          {&O_RTE_SEG, "val_dist_ver_upper", "uom_dist_ver_upper"},
                                          {&O_RTE_SEG, "val_dist_ver_lower", "uom_dist_ver_lower"},
                                          {&O_RTE_SEG, "val_len", "uom_dist"},
                                          {&O_AIRSPACE, "val_dist_ver_upper", "uom_dist_ver_upper"},
                                          {&O_AIRSPACE, "val_dist_ver_lower", "uom_dist_ver_lower"}})
        ds->FieldByName(value).DefaultExpression = unit;
    // The columns are float fields, so the typed text has to become a number; OnAngleSetText does
    // this for the angles of both MLS tables.
    for (const char* column : {"val_angle_prop_left", "val_angle_prop_right", "val_angle_cover_left", "val_angle_cover_right"})
        mls_azim.FieldByName(column).OnSetText = {this, &TDM::OnAngleSetText};
    for (const char* column : {"val_angle_nml", "val_angle_mnm", "val_angle_span"})
        mls_elev.FieldByName(column).OnSetText = {this, &TDM::OnAngleSetText};
    // Longitudes of the queries: the tables get their Tag with their edit masks.
    for (db::TDataSet* ds : DataSets()) {
        // The cast is null for a dataset that is not a TPSQLTable, which leaves the queries. It
        // depends on the type of the object and not on its name, so a new query that is registered
        // is covered without an entry anywhere.
        if (dynamic_cast<db::TPSQLTable*>(ds)) continue;
        // rfind with position 0 tests whether the name begins with geo_long, so geo_long_pos would
        // match as well, and geo_lat does not. Fields declared by this time are reached; one added
        // later has to get its Tag where it is added.
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (ds->Fields(i).FieldName().rfind("geo_long", 0) == 0) ds->Fields(i).Tag = 1;
    }
    // The filters read these columns by position: the layout keeps them where they are.
    for (db::TPSQLTable* table : {&I_SIGN_PT, &I_UDF_SIGN}) table->FieldByName("valid").DefaultExpression = "НЕ СМЕЩАТЬ В ФИЛЬТРЕ ИНДЕКС";
}
