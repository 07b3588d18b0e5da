SELECT 'system ' || S.code_id || '|' || count(T.id) FROM spec_nav_sys S LEFT JOIN spec_nav_station T ON T.navsys = S.id AND T.txt_name = 'СТАНЦИЯ-1' AND T.geo_lat = 551230 WHERE S.txt_name = 'ЛОРАН-ТЕСТ' AND S.valid <> 'N' GROUP BY S.code_id;
SELECT 'taxiway ' || T.txt_desig || '|' || T.val_wid || '|' || A.code_icao FROM twy T JOIN ad_hp A ON A.id = T.adhp WHERE T.txt_desig = 'РД-Т' AND T.valid <> 'N';
SELECT 'address ' || A.txt_address FROM "ADDRESS" A JOIN fuel F ON F.id = A.object JOIN ad_hp H ON H.id = F.adhp WHERE H.code_icao = 'UXAA' AND A.valid <> 'N';
