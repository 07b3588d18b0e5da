SELECT 'centre ' || count(*) || '|' || bool_and(P.geo_lat NOT IN (555000, 555020)) || '|' || string_agg(P.seqnr::text, ',' ORDER BY P.seqnr) FROM twy_cline_point P JOIN twy T ON T.id = P.twy JOIN ad_hp A ON A.id = T.adhp WHERE A.code_icao = 'UXAA' AND T.txt_desig = 'A' AND P.valid <> 'N';
SELECT 'ils ' || L.val_freq || '|' || G.val_freq FROM ils I JOIN ils_llz L ON L.ils = I.id JOIN ils_gp G ON G.ils = I.id JOIN ad_hp A ON A.id = I.adhp WHERE A.code_icao = 'UXAA';
SELECT 'stand ' || string_agg(G.txt_desig, ',') FROM gate_stand G JOIN ad_hp A ON A.id = G.adhp WHERE A.code_icao = 'UXAA' AND G.geo_lat <> 555030 AND G.valid <> 'N';
SELECT 'locator ' || round(geo_lat_pos::numeric, 1) || '|' || round(geo_long_pos::numeric, 1) FROM ndb WHERE code_id = 'ZA';
SELECT 'obstacle ' || I.val_dist || '|' || I.val_brg_thr || '|' || U.txt_code FROM obstacle_in I JOIN ad_hp A ON A.id = I.object JOIN "CATALOG" U ON U.id = I.uom_dist_horz WHERE A.code_icao = 'UXAA' AND I.val_dist <> 5200 AND I.valid <> 'N';
SELECT 'new locators ' || count(*) FROM significant_point WHERE txt_name = 'Новый привод' AND valid <> 'N';
SELECT 'navaids without a point ' || count(*) FROM (SELECT id FROM ndb UNION ALL SELECT id FROM mkr) N LEFT JOIN significant_point P ON P.id = N.id AND P.valid <> 'N' WHERE P.id IS NULL;
SELECT 'direction finder ' || D.code_id || '|' || P.point_type || '|' || P.mode || P.valid FROM udf U JOIN significant_point P ON P.id = U.sign_id JOIN designated_point D ON D.id = P.id WHERE U.name_udf = 'АРП-Т';
