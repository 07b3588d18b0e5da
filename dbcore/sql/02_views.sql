-- Views that the lists, pickers and readers select from.

-- Significant points with the identifier of their navaid or designated point; a marker's
-- identifier is a code of CODE_ID_MKR.
CREATE VIEW vsign_point AS
SELECT P.id, P.border, P.adhp, P.data_wef, P.data_til, P.point_type, P.txt_name,
       COALESCE(V.code_id, N.code_id, T.code_id, D.code_id, G.code_id,
                trim(K.txt_code)::varchar(5)) AS code_id,
       P.geo_lat, P.geo_long, P.val_mag_var, P.mode, P.valid, P.txt_name_alt, P.code_datum, P.airac
FROM significant_point P
LEFT JOIN vor V ON V.id = P.id AND P.point_type IN (1, 5, 17)
LEFT JOIN ndb N ON N.id = P.id AND P.point_type IN (2, 34)
LEFT JOIN tacan T ON T.id = P.id AND P.point_type = 4
LEFT JOIN dme D ON D.id = P.id AND P.point_type = 16
LEFT JOIN designated_point G ON G.id = P.id AND P.point_type BETWEEN 8 AND 15
LEFT JOIN mkr M ON M.id = P.id AND P.point_type = 32
LEFT JOIN "CATALOG" K ON K.id = M.code_id;

-- The routes through a point: ATS routes (rtype ENR) and the terminal procedures whose legs
-- use it (SID, STAR, IAP).
CREATE VIEW vpointinroute AS
SELECT S.point, R.txt_desig, 'ENR'::varchar(4) AS rtype, R.id AS route
FROM rte_seg S JOIN en_route_rte R ON R.id = S.route
WHERE S.valid <> 'N' AND R.valid <> 'N' AND S.point IS NOT NULL
UNION
SELECT L.point, X.txt_desig::varchar(6), 'SID', X.id
FROM procedure_leg L JOIN sid X ON X.id = L.route
WHERE L.valid <> 'N' AND X.valid <> 'N' AND L.point IS NOT NULL
UNION
SELECT L.point, X.txt_desig::varchar(6), 'STAR', X.id
FROM procedure_leg L JOIN star X ON X.id = L.route
WHERE L.valid <> 'N' AND X.valid <> 'N' AND L.point IS NOT NULL
UNION
SELECT L.point, X.txt_desig::varchar(6), 'IAP', X.id
FROM procedure_leg L JOIN iap X ON X.id = L.route
WHERE L.valid <> 'N' AND X.valid <> 'N' AND L.point IS NOT NULL;

-- Runway directions of each aerodrome with their runway (owner) and threshold (the centreline
-- point marking the direction); the row with id 0 of each aerodrome stands for its procedures
-- without a runway direction.
CREATE VIEW vrunway AS
SELECT D.id, D.rwy AS owner, D.txt_desig::varchar(16) AS txt_desig, D.val_true_brg, D.val_mag_brg,
       C.geo_lat, C.geo_long, R.adhp
FROM rwy_direction D
JOIN rwy R ON R.id = D.rwy
LEFT JOIN LATERAL (SELECT geo_lat, geo_long FROM rwy_cline_point
                   WHERE rwydir = D.id AND valid <> 'N' ORDER BY seqnr LIMIT 1) C ON true
WHERE D.valid <> 'N' AND R.valid <> 'N'
UNION ALL
SELECT 0, 0, 'Аэродром'::varchar(16), NULL::double precision, NULL::double precision,
       A.geo_lat, A.geo_long, A.id
FROM ad_hp A
WHERE A.valid <> 'N';
