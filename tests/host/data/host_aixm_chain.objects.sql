-- Zorevia's objects by what ARINC 424 carries of them, the same lines from either database: points
-- by identifier and position (no marker: no marker record is written), aerodromes, runways with
-- their directions and gates, the ILS, the route's fixes in order, the airspaces, and the
-- procedures by runway direction with their legs (their designators are cut to six characters; a
-- leg to a marker comes back without its values).
SELECT 'point ' || P.code_id || ' ' || P.geo_lat || ' ' || P.geo_long FROM vsign_point P JOIN "GEO_BORDER" G ON G.id = P.border
WHERE trim(G.world_region) = 'UX' AND P.point_type <> 32 ORDER BY P.code_id;
SELECT 'aerodrome ' || trim(A.code_icao) || ' ' || A.geo_lat || ' ' || A.geo_long || ' ' || trim(A.txt_name) FROM ad_hp A ORDER BY A.code_icao;
SELECT 'runway ' || trim(A.code_icao) || ' ' || R.txt_desig || ' ' || R.val_len_strip || ' ' ||
       (SELECT string_agg(D.txt_desig, ',' ORDER BY D.txt_desig) FROM rwy_direction D WHERE D.rwy = R.id)
FROM rwy R JOIN ad_hp A ON A.id = R.adhp ORDER BY 1;
SELECT 'gates ' || trim(A.code_icao) || ' ' || string_agg(trim(G.txt_desig), ',' ORDER BY G.txt_desig)
FROM gate_stand G JOIN ad_hp A ON A.id = G.adhp GROUP BY A.code_icao ORDER BY 1;
SELECT 'ils ' || L.code_id || ' ' || D.txt_desig || ' ' || L.val_freq || ' ' || (SELECT count(*) FROM ils_gp P WHERE P.ils = I.id)
FROM ils I JOIN ils_llz L ON L.ils = I.id JOIN rwy_direction D ON D.id = I.rwydir ORDER BY 1;
SELECT 'route ' || R.txt_desig || ' ' || string_agg(P.code_id || ':' || coalesce(round(S.val_len)::text, '-'), ',' ORDER BY S.seqnr)
FROM en_route_rte R JOIN rte_seg S ON S.route = R.id JOIN vsign_point P ON P.id = S.point GROUP BY R.txt_desig ORDER BY 1;
SELECT 'airspace ' || A.code_id || ' ' || trim(K.txt_code) FROM airspace A JOIN "CATALOG" K ON K.id = A.code_type ORDER BY 1;
SELECT X.kind || ' ' || coalesce(D.txt_desig, '-') || ' ' ||
       string_agg(trim(K.txt_code) || ':' || coalesce(P.code_id, '-'), ',' ORDER BY L.seqnr)
FROM (SELECT 'sid' AS kind, id, rwydir FROM sid UNION ALL SELECT 'star', id, rwydir FROM star
      UNION ALL SELECT 'iap', id, rwydir FROM iap) X
JOIN procedure_leg L ON L.route = X.id JOIN "CATALOG" K ON K.id = L.code_type
LEFT JOIN vsign_point P ON P.id = L.point LEFT JOIN rwy_direction D ON D.id = X.rwydir
WHERE P.point_type IS DISTINCT FROM 32
GROUP BY X.kind, X.id, D.txt_desig ORDER BY 1;
