SELECT 'centre ' || count(*) || '|' || bool_and(P.geo_lat NOT IN (555000, 555020)) || '|' || string_agg(P.seqnr::text, ',' ORDER BY P.seqnr) FROM twy_cline_point P JOIN twy T ON T.id = P.twy JOIN ad_hp A ON A.id = T.adhp WHERE A.code_icao = 'UXAA' AND T.txt_desig = 'A' AND P.valid <> 'N';
SELECT 'ils ' || L.val_freq || '|' || G.val_freq FROM ils I JOIN ils_llz L ON L.ils = I.id JOIN ils_gp G ON G.ils = I.id JOIN ad_hp A ON A.id = I.adhp WHERE A.code_icao = 'UXAA';
SELECT 'stand ' || count(*) FROM gate_stand G JOIN ad_hp A ON A.id = G.adhp WHERE A.code_icao = 'UXAA' AND G.geo_lat <> 555030 AND G.valid <> 'N';
SELECT 'locator ' || round(geo_lat_pos::numeric, 1) || '|' || round(geo_long_pos::numeric, 1) FROM ndb WHERE code_id = 'ZA';
SELECT 'obstacle ' || I.val_dist || '|' || I.val_brg_thr || '|' || U.txt_code FROM obstacle_in I JOIN ad_hp A ON A.id = I.object JOIN "CATALOG" U ON U.id = I.uom_dist_horz WHERE A.code_icao = 'UXAA' AND I.val_dist <> 5200 AND I.valid <> 'N';
