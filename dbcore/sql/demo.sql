-- Demo data: Zorevia (region UX), a small fictional region with every kind of object the system
-- draws and publishes, and two registered users: the administrator qveuser and the operator
-- operator. Their passwords come from the settings qorvell.demo_admin_password and
-- qorvell.demo_operator_password, which the create command sets; they are not kept here.
-- The users are registered last, so that loading the demo writes nothing to the journal.

CREATE FUNCTION pg_temp.code(list text, code text) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT id FROM "CATALOG" WHERE trim(domain) = list AND trim(txt_code) = code AND valid <> 'N';
$$;

DO $$
DECLARE
    wef date := date '2020-01-01';
    til date := date '2099-12-31';
    cycle integer := (SELECT id FROM "AIRAC" WHERE number = 2601);
    m_elev integer := pg_temp.code('UOM_ELEV', 'M');
    m_ver integer := pg_temp.code('UOM_DIST_VER', 'M');
    fl integer := pg_temp.code('UOM_DIST_VER', 'FL');
    m_horz integer := pg_temp.code('UOM_DIST_HORZ', 'M');
    km integer := pg_temp.code('UOM_DIST_HORZ', 'KM');
    mhz integer := pg_temp.code('UOM_FREQ', 'MHZ');
    khz integer := pg_temp.code('UOM_FREQ', 'KHZ');
    kmh integer := pg_temp.code('UOM_SPEED', 'KMH');
    mins integer := pg_temp.code('UOM_DUR', 'MIN');
    wgs integer := pg_temp.code('CODE_DATUM', 'WGS');
    alt integer := pg_temp.code('CODE_DIST_VER', 'ALT');
    hei integer := pg_temp.code('CODE_DIST_VER', 'HEI');
    yes integer := pg_temp.code('CODE_YES_NO', 'Y');
    no integer := pg_temp.code('CODE_YES_NO', 'N');
    region integer := 1;
    org_ats integer; org_atc integer; org_aoa integer;
    vor_id integer; ndb_id integer; rsbn integer; vortac integer; dme_id integer; vordme integer;
    almos integer; berin integer; kovar integer; delto integer; marker integer; locator integer;
    route integer; seg integer; seg_row integer; use_id integer;
    fir integer; ctr integer; restricted integer; corridor integer;
    ad1 integer; ad2 integer; rwy1 integer; rwy2 integer; d09 integer; d27 integer; d18 integer; d36 integer;
    ils_id integer; twy_id integer; apron_id integer; lgt integer; obst integer; state integer;
    svc integer; frq integer; proc integer; hold integer; msa_grp integer; unit_id integer;
BEGIN
    -- Regions: Zorevia and its neighbour Velaria; the state border of Zorevia in radians.
    INSERT INTO "GEO_BORDER" (id, txt_code, txt_name, avia_code, world_region) VALUES
        (1, 'ZV', 'Зоревия', 'ZOR', 'UX'), (2, 'VL', 'Велария', 'VEL', 'UY');
    INSERT INTO "GEO_BORDER_USE" (state, segment, seqnr) VALUES (1, 1, 1), (1, 2, 2), (2, 2, 1);
    INSERT INTO "GEO_VERTEX" (segment, geo_lat, geo_long)
    SELECT s, radians(lat), radians(lon) FROM (VALUES
        (1, 57.0, 36.0), (1, 57.0, 40.0), (1, 55.5, 40.5),
        (2, 55.5, 40.5), (2, 54.5, 38.0), (2, 55.0, 36.0), (2, 57.0, 36.0)) AS v (s, lat, lon);
    INSERT INTO population (region, txt_city, geo_lat_c, geo_long_c) VALUES
        (region, 'Зоревск', 555000, 380000), (region, 'Северный', 563000, 374500);

    -- Organisations and units.
    INSERT INTO org_auth (txt_name, code_type, code_id, state, txt_time)
        VALUES ('Аэронавигация Зоревии', pg_temp.code('CODE_TYPE_ORG', 'ATS'), 'ZORATS', region, 'H24')
        RETURNING id INTO org_ats;
    INSERT INTO org_auth (parrent, txt_name, code_type, code_id, state, txt_time)
        VALUES (org_ats, 'Центр УВД Зоревск', pg_temp.code('CODE_TYPE_ORG', 'ATC'), 'ZORATC', region, 'H24')
        RETURNING id INTO org_atc;
    INSERT INTO org_auth (txt_name, code_type, code_id, state)
        VALUES ('Аэропорт Зоревск', pg_temp.code('CODE_TYPE_ORG', 'AOA'), 'ZORAOA', region)
        RETURNING id INTO org_aoa;
    INSERT INTO unit (org_auth, txt_name, code_type, code_id, geo_lat, geo_long, code_datum, border, txt_time)
        VALUES (org_atc, 'Зоревск-Контроль', pg_temp.code('CODE_TYPE_UNIT', 'ATCC'), 'UXXX', 555000, 380000, wgs,
                region, 'H24');

    -- Significant points of every type with their navaid rows.
    INSERT INTO significant_point (airac, mode, data_wef, data_til, border, point_type, txt_name, geo_lat, geo_long,
                                   code_datum, val_mag_var, date_mag_var, txt_name_alt)
        VALUES (cycle, 'W', wef, til, region, 1, 'ЗОРЕВСК', 554800, 380500, wgs, 11.2, 2025, 'ZOREVSK')
        RETURNING id INTO vor_id;
    INSERT INTO vor (id, org_auth, code_id, code_type, val_freq, uom_freq, code_type_north, val_declination,
                     val_elev, uom_dist_ver, geo_lat_pos, geo_long_pos)
        VALUES (vor_id, org_atc, 'ZRV', pg_temp.code('CODE_TYPE_VOR', 'VOR'), 113.7, mhz,
                pg_temp.code('CODE_TYPE_NORTH', 'MAG'), 11, 160, m_ver, 554800, 380500);
    INSERT INTO significant_point (airac, mode, data_wef, data_til, border, point_type, txt_name, geo_lat, geo_long,
                                   code_datum, txt_name_alt)
        VALUES (cycle, 'W', wef, til, region, 2, 'КРАСНЫЙ БОР', 560500, 383000, wgs, 'KRASNY BOR')
        RETURNING id INTO ndb_id;
    INSERT INTO ndb (id, org_auth, code_id, val_freq, uom_freq, code_class, val_elev, uom_dist_ver, geo_lat_pos,
                     geo_long_pos)
        VALUES (ndb_id, org_atc, 'KB', 395, khz, pg_temp.code('CODE_CLASS_NDB', 'H'), 140, m_ver, 560500, 383000);
    INSERT INTO significant_point (airac, mode, data_wef, data_til, border, point_type, txt_name, geo_lat, geo_long,
                                   code_datum, txt_name_alt)
        VALUES (cycle, 'W', wef, til, region, 4, 'ОЗЁРНЫЙ', 553000, 390000, wgs, 'OZERNY')
        RETURNING id INTO rsbn;
    INSERT INTO tacan (id, org_auth, code_id, code_channel, geo_lat_pos, geo_long_pos)
        VALUES (rsbn, org_atc, 'OZR', '34X', 553000, 390000);
    INSERT INTO significant_point (airac, mode, data_wef, data_til, border, point_type, txt_name, geo_lat, geo_long,
                                   code_datum, txt_name_alt)
        VALUES (cycle, 'W', wef, til, region, 5, 'ВЕРХОВЬЕ', 562000, 390500, wgs, 'VERKHOVIE')
        RETURNING id INTO vortac;
    INSERT INTO vor (id, org_auth, code_id, code_type, val_freq, uom_freq, geo_lat_pos, geo_long_pos)
        VALUES (vortac, org_atc, 'VRH', pg_temp.code('CODE_TYPE_VOR', 'VOR'), 115.2, mhz, 562000, 390500);
    INSERT INTO tacan (id, org_auth, code_id, code_channel, geo_lat_pos, geo_long_pos)
        VALUES (vortac, org_atc, 'VRH', '99X', 562000, 390500);
    INSERT INTO significant_point (airac, mode, data_wef, data_til, border, point_type, txt_name, geo_lat, geo_long,
                                   code_datum, txt_name_alt)
        VALUES (cycle, 'W', wef, til, region, 16, 'ЛЕСНОЙ', 554000, 372000, wgs, 'LESNOY')
        RETURNING id INTO dme_id;
    INSERT INTO dme (id, code_id, code_type, code_channel, val_ghost_freq, uom_ghost_freq, geo_lat_pos, geo_long_pos)
        VALUES (dme_id, 'LSN', pg_temp.code('CODE_TYPE_DME', 'NARROW'), '45X', 110.8, mhz, 554000, 372000);
    INSERT INTO significant_point (airac, mode, data_wef, data_til, border, point_type, txt_name, geo_lat, geo_long,
                                   code_datum, txt_name_alt)
        VALUES (cycle, 'W', wef, til, region, 17, 'СЕВЕРНЫЙ', 563200, 374800, wgs, 'SEVERNY')
        RETURNING id INTO vordme;
    INSERT INTO vor (id, org_auth, code_id, code_type, val_freq, uom_freq, geo_lat_pos, geo_long_pos)
        VALUES (vordme, org_atc, 'SVR', pg_temp.code('CODE_TYPE_VOR', 'VOR'), 116.4, mhz, 563200, 374800);
    INSERT INTO dme (id, code_id, code_channel, geo_lat_pos, geo_long_pos)
        VALUES (vordme, 'SVR', '111X', 563200, 374800);
    INSERT INTO significant_point (airac, mode, data_wef, data_til, border, point_type, txt_name, geo_lat, geo_long,
                                   code_datum)
        VALUES (cycle, 'W', wef, til, region, 8, 'ALMOS', 561000, 371000, wgs) RETURNING id INTO almos;
    INSERT INTO significant_point (airac, mode, data_wef, data_til, border, point_type, txt_name, geo_lat, geo_long,
                                   code_datum)
        VALUES (cycle, 'W', wef, til, region, 8, 'BERIN', 555500, 393000, wgs) RETURNING id INTO berin;
    INSERT INTO significant_point (airac, mode, data_wef, data_til, border, point_type, txt_name, geo_lat, geo_long,
                                   code_datum)
        VALUES (cycle, 'W', wef, til, region, 8, 'KOVAR', 552000, 375000, wgs) RETURNING id INTO kovar;
    INSERT INTO significant_point (airac, mode, data_wef, data_til, border, point_type, txt_name, geo_lat, geo_long,
                                   code_datum)
        VALUES (cycle, 'W', wef, til, region, 8, 'DELTO', 554800, 374000, wgs) RETURNING id INTO delto;
    INSERT INTO designated_point (id, code_id, code_type) VALUES
        (almos, 'ALMOS', pg_temp.code('CODE_TYPE_DESIG_PT', 'ICAO')),
        (berin, 'BERIN', pg_temp.code('CODE_TYPE_DESIG_PT', 'ICAO')),
        (kovar, 'KOVAR', pg_temp.code('CODE_TYPE_DESIG_PT', 'ICAO')),
        (delto, 'DELTO', pg_temp.code('CODE_TYPE_DESIG_PT', 'ADHP'));

    -- ATS route R11 ALMOS - ZRV - BERIN - OZR: the last row carries the end point only.
    INSERT INTO en_route_rte (airac, mode, data_wef, data_til, txt_desig, txt_loc_desig, val_upper_m, val_lower_m,
                              code_type, flight_type)
        VALUES (cycle, 'W', wef, til, 'R11', 'Р11', 12500, 900, pg_temp.code('CODE_TYPE_RTE', 'CONV'),
                pg_temp.code('CODE_TYPE_FLT_RULE', 'I'))
        RETURNING id INTO route;
    FOR seg IN SELECT generate_series(1, 4) LOOP
        INSERT INTO rte_seg (route, seqnr, point, code_rep_atc, code_type, code_class_acft, code_intl, code_civ,
                             val_dist_ver_upper, uom_dist_ver_upper, code_dist_ver_upper,
                             val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower, val_wid, uom_wid,
                             val_len, uom_dist, border)
            VALUES (route, seg, (ARRAY[almos, vor_id, berin, rsbn])[seg], pg_temp.code('CODE_REP_ATC', 'C'),
                    pg_temp.code('CODE_TYPE_RTE', 'CONV'), pg_temp.code('CODE_CLASS_ACFT', 'ALL'),
                    pg_temp.code('CODE_INTL_RTE', 'I'), pg_temp.code('CODE_MIL', 'CIVIL'),
                    410, fl, alt, 900, m_ver, alt, 10, km, CASE WHEN seg < 4 THEN 60 END, km, region)
            RETURNING id INTO seg_row;
        IF seg < 4 THEN
            INSERT INTO rte_seg_use (segment, code_rte_avbl, code_dir)
                VALUES (seg_row, pg_temp.code('CODE_RTE_AVBL', 'CDR1'), pg_temp.code('CODE_DIR', 'BOTH'))
                RETURNING id INTO use_id;
            INSERT INTO rte_seg_use_lvl (segment_used, val_dist_ver_upper, uom_dist_ver_upper, code_dist_ver_upper,
                                         val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower)
                VALUES (use_id, 410, fl, alt, 90, fl, alt);
        END IF;
    END LOOP;

    -- Airspaces: the FIR by vertices (great circle, clockwise arc, state border), a control zone as a
    -- circle and a restricted corridor.
    INSERT INTO airspace (airac, mode, data_wef, data_til, border, code_type, code_id, txt_name, code_border_type,
                          code_class, val_dist_ver_upper, uom_dist_ver_upper, code_dist_ver_upper,
                          val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower, code_id_alt, txt_name_alt)
        VALUES (cycle, 'W', wef, til, region, pg_temp.code('CODE_TYPE_AS', 'FIR'), 'UXXX', 'РПИ Зоревск',
                pg_temp.code('CODE_BORDER_TYPE', 'BORDER'), pg_temp.code('CODE_CLASS_AS', 'C'),
                0, fl, alt, 0, m_ver, hei, 'UXXX', 'ZOREVSK FIR')
        RETURNING id INTO fir;
    INSERT INTO airspace_border_vertex (space, seqnr, code_type, geo_lat, geo_long, code_datum, geo_lat_arc,
                                        geo_long_arc, val_radius_arc, uom_radius_arc)
    VALUES (fir, 1, pg_temp.code('CODE_TYPE_AIRSPACE_VERTEX', 'GRC'), 570000, 360000, wgs, NULL, NULL, NULL, NULL),
           (fir, 2, pg_temp.code('CODE_TYPE_AIRSPACE_VERTEX', 'CWA'), 570000, 400000, wgs, 563000, 400000, 55, km),
           (fir, 3, pg_temp.code('CODE_TYPE_AIRSPACE_VERTEX', 'FNT'), 553000, 403000, wgs, NULL, NULL, NULL, NULL),
           (fir, 4, pg_temp.code('CODE_TYPE_AIRSPACE_VERTEX', 'GRC'), 550000, 360000, wgs, NULL, NULL, NULL, NULL);
    INSERT INTO airspace (airac, mode, data_wef, data_til, border, code_type, code_id, txt_name, code_border_type,
                          code_class, val_dist_ver_upper, uom_dist_ver_upper, code_dist_ver_upper,
                          val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower)
        VALUES (cycle, 'W', wef, til, region, pg_temp.code('CODE_TYPE_AS', 'CTR'), 'UXAA', 'Зоревск',
                pg_temp.code('CODE_BORDER_TYPE', 'CIRCLE'), pg_temp.code('CODE_CLASS_AS', 'C'),
                1500, m_ver, alt, 0, m_ver, hei)
        RETURNING id INTO ctr;
    INSERT INTO airspace_circle_vertex (id, geo_lat_cen, geo_long_cen, code_datum, val_radius, uom_radius)
        VALUES (ctr, 555000, 380000, wgs, 30, km);
    INSERT INTO airspace (airac, mode, data_wef, data_til, border, code_type, code_id, txt_name, code_border_type,
                          code_activity, val_dist_ver_upper, uom_dist_ver_upper, code_dist_ver_upper,
                          val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower)
        VALUES (cycle, 'W', wef, til, region, pg_temp.code('CODE_TYPE_AS', 'R'), 'UXR1', 'Полигон Озёрный',
                pg_temp.code('CODE_BORDER_TYPE', 'CORRIDOR'), pg_temp.code('CODE_ACTIVITY', 'MILOPS'),
                3000, m_ver, alt, 0, m_ver, hei)
        RETURNING id INTO restricted;
    INSERT INTO airspace_corridor (space, val_width, uom_width) VALUES (restricted, 10, km) RETURNING id INTO corridor;
    INSERT INTO airspace_cline_vertex (corridor, seqnr, code_type, geo_lat, geo_long, code_datum) VALUES
        (corridor, 1, pg_temp.code('CODE_TYPE_AIRSPACE_VERTEX', 'GRC'), 552000, 385000, wgs),
        (corridor, 2, pg_temp.code('CODE_TYPE_AIRSPACE_VERTEX', 'GRC'), 553500, 395000, wgs);
    INSERT INTO service (unit, refid, code_type, code_source, txt_rmk)
        VALUES (NULL, fir, pg_temp.code('CODE_TYPE_SER', 'ACC'), pg_temp.code('CODE_SOURCE_SER', 'STATE'), NULL)
        RETURNING id INTO svc;
    INSERT INTO frequency (service, val_freq_trans, val_freq_rec, uom_freq, code_type)
        VALUES (svc, 127.3, 127.3, mhz, pg_temp.code('CODE_TYPE_FREQ', 'STD')) RETURNING id INTO frq;
    INSERT INTO callsign_detail (frequency, txt_call_sign, code_lang) VALUES
        (frq, 'Зоревск-Контроль', pg_temp.code('CODE_LANG', 'RU')), (frq, 'Zorevsk Control', pg_temp.code('CODE_LANG', 'EN'));

    -- Aerodrome Zorevsk (UXAA) with its infrastructure.
    INSERT INTO ad_hp (org_auth, code_id, code_ops, txt_name, code_icao, code_iata, code_type, txt_descr_ref_pt,
                       geo_lat, geo_long, code_datum, val_elev, uom_dist_ver, txt_name_city_ser, val_mag_var,
                       date_mag_var, val_ref_t, uom_ref_t, status, val_transition_alt, uom_transition_alt, mode,
                       border, txt_name_alt, flight_type, code_ngea_class, valid)
        VALUES (org_aoa, 'UXAA', pg_temp.code('CODE_TYPE_MIL_OPS', 'CIV'), 'Зоревск', 'UXAA', 'ZRV',
                pg_temp.code('CODE_TYPE_AD_HP', 'AD'), 'Середина ВПП', 555000, 380000, wgs, 150, m_ver, 'Зоревск',
                11, 2025, 23.5, pg_temp.code('UOM_T', 'C'), pg_temp.code('CODE_STS_SFC', 'OPR'), 1800, m_ver, 'W',
                region, 'Zorevsk', pg_temp.code('CODE_TYPE_FLT_RULE', 'IV'), pg_temp.code('CODE_NGEA_CLASS', 'B'), 'Y')
        RETURNING id INTO ad1;
    INSERT INTO ad_hp (org_auth, code_id, code_ops, txt_name, code_icao, code_type, geo_lat, geo_long, code_datum,
                       val_elev, uom_dist_ver, mode, border, txt_name_alt, valid)
        VALUES (org_aoa, 'UXAB', pg_temp.code('CODE_TYPE_MIL_OPS', 'JOINT'), 'Северный', 'UXAB',
                pg_temp.code('CODE_TYPE_AD_HP', 'AD'), 563000, 374500, wgs, 210, m_ver, 'W', region, 'Severny', 'Y')
        RETURNING id INTO ad2;
    UPDATE significant_point SET adhp = ad1 WHERE id = delto;
    INSERT INTO ad_hp_point (adhp, point) VALUES (ad1, delto), (ad1, vor_id), (ad2, vordme);
    INSERT INTO unit (adhp, txt_name, code_type, geo_lat, geo_long, border, txt_time)
        VALUES (ad1, 'Метеослужба', pg_temp.code('CODE_TYPE_UNIT', 'MET'), 555000, 380000, region, 'H24')
        RETURNING id INTO unit_id;
    INSERT INTO meteo_work (unit, observation, observ_freq_min, code_report)
        VALUES (unit_id, 'Ежечасные и специальные', 30, pg_temp.code('CODE_TYPE_METEO_REPORT', 'METAR'));
    INSERT INTO service (refid, code_type, code_source) VALUES
        (ad1, pg_temp.code('CODE_TYPE_SER', 'APP'), pg_temp.code('CODE_SOURCE_SER', 'STATE')) RETURNING id INTO svc;
    INSERT INTO frequency (service, val_freq_trans, uom_freq, code_type) VALUES
        (svc, 124.8, mhz, pg_temp.code('CODE_TYPE_FREQ', 'STD')) RETURNING id INTO frq;
    INSERT INTO callsign_detail (frequency, txt_call_sign, code_lang) VALUES
        (frq, 'Зоревск-Подход', pg_temp.code('CODE_LANG', 'RU'));
    INSERT INTO service (refid, code_type, code_source) VALUES
        (ad1, pg_temp.code('CODE_TYPE_SER', 'TWR'), pg_temp.code('CODE_SOURCE_SER', 'STATE')) RETURNING id INTO svc;
    INSERT INTO frequency (service, val_freq_trans, uom_freq, code_type) VALUES
        (svc, 118.1, mhz, pg_temp.code('CODE_TYPE_FREQ', 'STD')) RETURNING id INTO frq;
    INSERT INTO callsign_detail (frequency, txt_call_sign, code_lang) VALUES
        (frq, 'Зоревск-Вышка', pg_temp.code('CODE_LANG', 'RU'));
    INSERT INTO ad_hp_gnd_ser (adhp, code_type, txt_descr_fac, txt_time) VALUES
        (ad1, pg_temp.code('CODE_TYPE_SER_AD', 'FUEL'), 'ТС-1', 'H24'),
        (ad1, pg_temp.code('CODE_TYPE_SER_AD', 'FIRE'), 'Категория 7', 'H24');
    INSERT INTO fuel (adhp, code_cat, txt_descr) VALUES (ad1, pg_temp.code('CODE_CAT_FUEL', 'TS1'), 'ТС-1');
    INSERT INTO passenger_facility (adhp, code_type, txt_descr) VALUES
        (ad1, pg_temp.code('CODE_TYPE_PAX_FAC', 'HOTEL'), 'Гостиница в аэровокзале');

    INSERT INTO rwy (adhp, txt_desig, val_len_strip, val_wid_strip, uom_dim_strip, code_composition, code_sts,
                     val_len_nominal, val_wid_nominal, mode)
        VALUES (ad1, '09/27', 3000, 45, m_horz, pg_temp.code('CODE_COMPOSITION_SFC', 'CONC'),
                pg_temp.code('CODE_STS_SFC', 'OPR'), 2800, 45, 'W')
        RETURNING id INTO rwy1;
    INSERT INTO rwy_direction (rwy, txt_desig, val_true_brg, val_mag_brg, val_elev_tdz, uom_elev_tdz, code_type_vasis)
        VALUES (rwy1, '09', 90.2, 79.2, 148, m_elev, pg_temp.code('CODE_TYPE_VASIS', 'PAPI')) RETURNING id INTO d09;
    INSERT INTO rwy_direction (rwy, txt_desig, val_true_brg, val_mag_brg, val_elev_tdz, uom_elev_tdz)
        VALUES (rwy1, '27', 270.2, 259.2, 150, m_elev) RETURNING id INTO d27;
    INSERT INTO rwy_cline_point (rwy, seqnr, rwydir, geo_lat, geo_long, code_datum, horz_dist, val_elev, uom_elev,
                                 txt_desig)
    VALUES (rwy1, 1, d09, 555000, 375840, wgs, 2800, 148, m_elev, 'THR 09'),
           (rwy1, 2, NULL, 555000, 380000, wgs, 1400, 149, m_elev, NULL),
           (rwy1, 3, d27, 555000, 384120, wgs, 0, 150, m_elev, 'THR 27');
    INSERT INTO rwy_geometry (rwy, seqnr, val_len, val_wid, uom_dim_rwy, code_strength, txt_descr_strength,
                              code_composition)
        VALUES (rwy1, 1, 2800, 45, m_horz, pg_temp.code('CODE_STRENGTH_SFC', 'PCN'), 'PCN 60/R/B/X/T',
                pg_temp.code('CODE_COMPOSITION_SFC', 'CONC'));
    INSERT INTO rwy_direction_decl_dist (adhp, rwydir, code_type, val_dist, uom_dist)
    SELECT ad1, d, pg_temp.code('CODE_TYPE_DECL_DIST_RWY', t), v, m_horz
    FROM (VALUES (d09, 'TORA', 2800), (d09, 'TODA', 3000), (d09, 'ASDA', 2900), (d09, 'LDA', 2800),
                 (d27, 'TORA', 2800), (d27, 'TODA', 2900), (d27, 'ASDA', 2800), (d27, 'LDA', 2600)) AS v (d, t, v);
    INSERT INTO swy (adhp, rwydir, val_len, val_wid, uom_dim) VALUES (ad1, d09, 100, 45, m_horz);
    INSERT INTO surface_lgt_sys (adhp, locate, code_psn_fato_rwy, txt_descr)
        VALUES (ad1, d09, pg_temp.code('CODE_PSN_RWY', 'EDGE'), 'огни ВПП') RETURNING id INTO lgt;
    INSERT INTO surface_lgt_group (light_sys, geo_lat, geo_long, code_datum, no_length, val_len_spacing, no_width,
                                   val_wid_spacing, uom_dist, code_symmetry, code_intst, code_colour)
        VALUES (lgt, 555000, 375840, wgs, 47, 60, 2, 45, m_horz, yes, pg_temp.code('CODE_INTST_LGT', 'LIH'),
                pg_temp.code('CODE_COLOUR', 'W'));
    INSERT INTO rwy_direction_als (rwydir, code_type, val_len, uom_len, code_intst)
        VALUES (d09, pg_temp.code('CODE_TYPE_ALS_RWY', 'CAT1'), 900, m_horz, pg_temp.code('CODE_INTST_LGT', 'LIH'));
    INSERT INTO aero_gnd_lgt (adhp, txt_name, code_type, geo_lat, geo_long, code_datum, val_elev, uom_elev, code_id)
        VALUES (ad1, 'Аэродромный маяк', pg_temp.code('CODE_TYPE_AERO_LGT', 'ABN'), 555010, 380020, wgs, 175, m_elev, 'ZR');

    -- ILS 09 with its localizer, glide path, outer marker and locator.
    INSERT INTO ils (adhp, rwydir, code_cat, data_wef, data_til, orgauth, mode)
        VALUES (ad1, d09, pg_temp.code('CODE_CAT_LDG_AID', 'I'), wef, til, org_atc, 'W') RETURNING id INTO ils_id;
    INSERT INTO ils_llz (ils, code_id, val_freq, uom_freq, val_mag_brg, val_true_brg, val_wid_course, geo_lat,
                         geo_long, code_datum, val_elev, uom_elev, code_type_use_back)
        VALUES (ils_id, 'IZR', 109.9, mhz, 79.2, 90.2, 5, 555000, 384400, wgs, 150, m_elev,
                pg_temp.code('CODE_TYPE_USE_BACK_ILS', 'N'));
    INSERT INTO ils_gp (ils, val_freq, uom_freq, val_slope, val_rdh, uom_rdh, geo_lat, geo_long, code_datum, val_elev,
                        uom_elev)
        VALUES (ils_id, 333.8, mhz, 3, 15, m_elev, 555010, 376100, wgs, 148, m_elev);
    INSERT INTO significant_point (airac, mode, data_wef, data_til, border, point_type, txt_name, geo_lat, geo_long,
                                   code_datum, adhp)
        VALUES (cycle, 'W', wef, til, region, 32, 'ДПРМ 09', 555000, 370500, wgs, ad1) RETURNING id INTO marker;
    INSERT INTO mkr (id, ils, code_id, code_class, code_psn_ils, val_freq, uom_freq, val_axis_brg, geo_lat_pos,
                     geo_long_pos)
        VALUES (marker, ils_id, pg_temp.code('CODE_ID_MKR', 'DASH'), pg_temp.code('CODE_CLASS_MKR', 'O'),
                pg_temp.code('CODE_PSN_ILS', 'L'), 75, mhz, 79.2, 555000, 370500);
    INSERT INTO significant_point (airac, mode, data_wef, data_til, border, point_type, txt_name, geo_lat, geo_long,
                                   code_datum, adhp)
        VALUES (cycle, 'W', wef, til, region, 34, 'ПРИВОД ЗОРЕВСК', 555000, 370600, wgs, ad1) RETURNING id INTO locator;
    INSERT INTO ndb (id, org_auth, code_id, val_freq, uom_freq, code_class, code_psn_ils, geo_lat_pos, geo_long_pos,
                     rwydir, val_dist_der, uom_dist_der)
        VALUES (locator, org_atc, 'ZA', 310, khz, pg_temp.code('CODE_CLASS_NDB', 'L'), pg_temp.code('CODE_PSN_ILS', 'L'),
                555000, 370600, d09, 4000, m_horz);

    -- Taxiway, apron and stands.
    INSERT INTO twy (adhp, code_type, txt_desig, val_wid, uom_wid, code_composition, code_sts, mode)
        VALUES (ad1, pg_temp.code('CODE_TYPE_TWY', 'TWY'), 'A', 23, m_horz, pg_temp.code('CODE_COMPOSITION_SFC', 'CONC'),
                pg_temp.code('CODE_STS_SFC', 'OPR'), 'W')
        RETURNING id INTO twy_id;
    INSERT INTO twy_cline_point (twy, seqnr, geo_lat, geo_long, code_datum, val_elev, uom_elev) VALUES
        (twy_id, 1, 555000, 379000, wgs, 149, m_elev), (twy_id, 2, 555020, 379000, wgs, 149, m_elev);
    INSERT INTO apron (adhp, txt_name, code_composition, code_sts, code_type, mode)
        VALUES (ad1, 'Перрон 1', pg_temp.code('CODE_COMPOSITION_SFC', 'CONC'), pg_temp.code('CODE_STS_SFC', 'OPR'),
                pg_temp.code('CODE_TYPE_APRON', 'PAX'), 'W')
        RETURNING id INTO apron_id;
    INSERT INTO gate_stand (adhp, apron, txt_desig, code_type, geo_lat, geo_long, code_datum, val_elev, uom_elev) VALUES
        (ad1, apron_id, '1', pg_temp.code('CODE_TYPE_STAND', 'NOSE_IN'), 555030, 378950, wgs, 149, m_elev),
        (ad1, apron_id, '2', pg_temp.code('CODE_TYPE_STAND', 'NOSE_IN'), 555030, 379050, wgs, 149, m_elev);

    -- Aerodrome Severny (UXAB): one runway.
    INSERT INTO rwy (adhp, txt_desig, val_len_strip, val_wid_strip, uom_dim_strip, mode)
        VALUES (ad2, '18/36', 2500, 42, m_horz, 'W') RETURNING id INTO rwy2;
    INSERT INTO rwy_direction (rwy, txt_desig, val_true_brg, val_mag_brg) VALUES (rwy2, '18', 180.4, 169.4)
        RETURNING id INTO d18;
    INSERT INTO rwy_direction (rwy, txt_desig, val_true_brg, val_mag_brg) VALUES (rwy2, '36', 0.4, 349.4)
        RETURNING id INTO d36;
    INSERT INTO rwy_cline_point (rwy, seqnr, rwydir, geo_lat, geo_long, code_datum, val_elev, uom_elev) VALUES
        (rwy2, 1, d18, 563040, 374500, wgs, 210, m_elev), (rwy2, 2, d36, 562920, 374500, wgs, 208, m_elev);

    -- Obstacles with their construction states.
    INSERT INTO obstacle (border, code_id, txt_name, code_type, light_mode, light_color, mark_pattern,
                          mark_first_color, mark_second_color, code_status, group_of, code_metric, mobile, frangible, mode)
        VALUES (region, 'UX0001', 'Мачта связи', pg_temp.code('CODE_TYPE_OBSTACLE', 'MAST'), 1275,
                pg_temp.code('CODE_COLOUR', 'R'), pg_temp.code('CODE_OBSTACLE_PATTERN', 'STRIPES'),
                pg_temp.code('CODE_COLOUR_MARKED', 'RED'), pg_temp.code('CODE_COLOUR_MARKED', 'WHITE'),
                pg_temp.code('CODE_CONSTR_STATUS', 'COMPLETED'), no, pg_temp.code('CODE_METRIC', 'POINT'), no, no, 'W')
        RETURNING id INTO obst;
    INSERT INTO constr_time (obstacle, seqnr, work_hr, code_datum, val_hgt, uom_elev)
        VALUES (obst, 1, date '2015-06-01', wgs, 120, m_elev) RETURNING id INTO state;
    INSERT INTO obstacle_vertex (obst_constr, seqnr, geo_lat, geo_long, val_elev) VALUES (state, 1, 554700, 373000, 290);
    INSERT INTO obstacle_in (object, obstacle, val_dist, uom_dist_horz, val_brg_thr) VALUES (ad1, obst, 5200, m_horz, 255);
    INSERT INTO obstacle_dir (obstacle, rwydir, val_dist_thr, val_dist_to_cline, uom_dist_horz, val_brg_thr)
        VALUES (obst, d09, 3100, 400, m_horz, 250);

    -- Meteorological minima of runway 09 for take-off and approach.
    INSERT INTO adhp_meteominimum (id, rwydir, code_cat_acft, approach, code_takeoff, val_height, uom_height, val_mm,
                                   uom_mm)
        VALUES (nextval('s_child'), d09, pg_temp.code('CODE_CAT_ACFT', 'C'), no, pg_temp.code('CODE_METEO_TAKEOFF', 'RL'),
                0, m_elev, 400, m_horz);
    INSERT INTO adhp_meteominimum (id, rwydir, code_cat_acft, approach, code_approach, val_height, uom_height, val_mm,
                                   uom_mm)
        VALUES (nextval('s_child'), d09, pg_temp.code('CODE_CAT_ACFT', 'C'), yes,
                pg_temp.code('CODE_METEO_APPROACH', 'ILS'), 60, m_elev, 800, m_horz);

    -- Terminal procedures: SID from 27, STAR to the VOR, ILS approach to 09, holding at the VOR.
    INSERT INTO sid (rwydir, airac, data_wef, data_til, txt_desig, code_cat_acft, code_trans_id, code_type_rte, mode, adhp)
        VALUES (d27, cycle, wef, til, 'BERIN1A', pg_temp.code('CODE_CAT_ACFT', 'ABCD'), berin,
                pg_temp.code('CODE_TYPE_SID', 'C'), 'W', ad1)
        RETURNING id INTO proc;
    -- The climb legs carry their gradient: without one no end of the climb can be found.
    INSERT INTO procedure_leg (route, point, seqnr, code_phase, code_type, val_course, code_type_course,
                               code_descr_dist_ver, val_dist_ver_lower, uom_dist_ver_lower, code_dist_ver_lower,
                               val_ver_angle)
    VALUES (proc, NULL, 10, pg_temp.code('CODE_PHASE_PROC', '2'), pg_temp.code('CODE_TYPE_PROC_PATH', 'CA'), 259,
            pg_temp.code('CODE_TYPE_COURSE', 'MT'), pg_temp.code('CODE_DESCR_DIST_VER', 'L'), 450, m_ver, alt, 3.3),
           (proc, berin, 20, pg_temp.code('CODE_PHASE_PROC', '2'), pg_temp.code('CODE_TYPE_PROC_PATH', 'DF'), NULL,
            NULL, NULL, NULL, NULL, NULL, NULL);
    INSERT INTO star (rwydir, airac, data_wef, data_til, txt_desig, code_cat_acft, code_trans_id, code_type_rte, mode, adhp)
        VALUES (d09, cycle, wef, til, 'ALMOS1B', pg_temp.code('CODE_CAT_ACFT', 'ABCD'), almos,
                pg_temp.code('CODE_TYPE_STAR', 'C'), 'W', ad1)
        RETURNING id INTO proc;
    INSERT INTO procedure_leg (route, point, seqnr, code_phase, code_type) VALUES
        (proc, almos, 10, pg_temp.code('CODE_PHASE_PROC', '2'), pg_temp.code('CODE_TYPE_PROC_PATH', 'IF')),
        (proc, vor_id, 20, pg_temp.code('CODE_PHASE_PROC', '2'), pg_temp.code('CODE_TYPE_PROC_PATH', 'TF'));
    INSERT INTO iap (rwydir, base_ils, data_wef, data_til, txt_desig, airac, code_cat_acft, code_type_rte,
                     txt_descr_miss, mode, adhp)
        VALUES (d09, ils_id, wef, til, 'ILS09', cycle, pg_temp.code('CODE_CAT_ACFT', 'ABCD'),
                pg_temp.code('CODE_TYPE_IAP', 'I'), 'Набор 600 м, курс 079', 'W', ad1)
        RETURNING id INTO proc;
    INSERT INTO procedure_leg (route, point, seqnr, code_phase, code_type, code_role_fix, val_dist_ver_lower,
                               uom_dist_ver_lower, code_dist_ver_lower, val_ver_angle) VALUES
        (proc, vor_id, 10, pg_temp.code('CODE_PHASE_PROC', 'A'), pg_temp.code('CODE_TYPE_PROC_PATH', 'IF'),
         pg_temp.code('CODE_IAP_FIX', 'IAF'), 900, m_ver, alt, NULL),
        (proc, marker, 20, pg_temp.code('CODE_PHASE_PROC', 'P'), pg_temp.code('CODE_TYPE_PROC_PATH', 'TF'),
         pg_temp.code('CODE_IAP_FIX', 'FAF'), 600, m_ver, alt, NULL),
        (proc, NULL, 30, pg_temp.code('CODE_PHASE_PROC', 'M'), pg_temp.code('CODE_TYPE_PROC_PATH', 'CA'),
         NULL, 600, m_ver, alt, 3.3);
    INSERT INTO oca_och (iap, code_cat_acft, val_oca, val_och, code_ref_och, uom_elev)
        VALUES (proc, pg_temp.code('CODE_CAT_ACFT', 'C'), 210, 60, pg_temp.code('CODE_REF_OCH', 'THR'), m_elev);
    INSERT INTO holding_procedure (object, airac, data_wef, data_til, code_trans_id, code_type_rte, txt_desig, mode,
                                   out_course, code_course, in_course, turn_dir, upper_limit_amsl, upper_limit_ref,
                                   lower_limit_amsl, lower_limit_ref, speed_limit, speed_ref, val_dur, uom_dur,
                                   uom_upper, uom_lower)
        VALUES (d09, cycle, wef, til, vor_id, pg_temp.code('CODE_TYPE_HOLD_PROC', 'TER'), 'ZRV', 'W', 259,
                pg_temp.code('CODE_TYPE_COURSE', 'MT'), 79, pg_temp.code('CODE_DIR_TURN', 'R'), 3000, alt, 900, alt,
                430, pg_temp.code('CODE_SPEED_REF', 'IAS'), 1, mins, m_ver, m_ver)
        RETURNING id INTO hold;
    INSERT INTO procedure_leg (route, point, seqnr, code_phase, code_type, val_course, code_type_course, code_dir_turn,
                               val_speed_limit, uom_speed, val_dur, uom_dur)
        VALUES (hold, vor_id, 10, pg_temp.code('CODE_PHASE_PROC', 'Z'), pg_temp.code('CODE_TYPE_PROC_PATH', 'HM'), 79,
                pg_temp.code('CODE_TYPE_COURSE', 'MT'), pg_temp.code('CODE_DIR_TURN', 'R'), 430, kmh, 1, mins);

    -- Minimum sector altitude around the VOR.
    INSERT INTO msa_group (object, code_type_angle, code_ref_angle)
        VALUES (vor_id, pg_temp.code('CODE_TYPE_ANGLE_BRG', 'MAG'), pg_temp.code('CODE_REF_ANGLE', 'MAG'))
        RETURNING id INTO msa_grp;
    INSERT INTO msa (msagroup, val_angle_fm, val_angle_to, val_dist_inner, val_dist_outer, uom_dist_horz, val_dist_ver,
                     uom_elev, code_dist_ver) VALUES
        (msa_grp, 0, 180, 0, 46, km, 600, m_elev, alt), (msa_grp, 180, 360, 0, 46, km, 750, m_elev, alt);

    -- An aircraft type.
    INSERT INTO aircraft (code_icao, model_name, code_type, turbulance, code_cat_acft, crew_count, val_cruiser_speed,
                          uom_speed)
        VALUES ('A320', 'Airbus A320', pg_temp.code('CODE_TYPE_ACFT', 'L'), pg_temp.code('CODE_ACFT_TURBULANCE', 'M'),
                pg_temp.code('CODE_CAT_ACFT', 'C'), 2, 830, kmh);

    -- The registered users, last.
    INSERT INTO "$register_user" (nickname, username, password, level, active) VALUES
        ('qveuser', 'Администратор', '********', 3, 'Y'), ('operator', 'Оператор', '********', 0, 'Y');
    INSERT INTO "$user_secret" (user_id, hash)
    SELECT id, public._new_password_hash(current_setting(CASE nickname WHEN 'qveuser' THEN 'qorvell.demo_admin_password'
                                                                       ELSE 'qorvell.demo_operator_password' END))
    FROM "$register_user";
END $$;
