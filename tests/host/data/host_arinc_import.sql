SELECT 'points ' || count(*) FROM vsign_point WHERE code_id IN ('ABC', 'TCN', 'AB', 'OD', 'WPT01', 'KOLYA');
SELECT 'adhp ' || trim(code_icao) || ' ' || trim(txt_name) || ' ' || mode FROM ad_hp WHERE code_icao IN ('UXAA', 'UXHB') ORDER BY code_icao;
SELECT 'gate ' || trim(G.txt_desig) || ' ' || trim(G.txt_rmk) FROM gate_stand G JOIN ad_hp A ON A.id = G.adhp WHERE A.code_icao = 'UXAA' AND G.txt_desig = 'G1';
SELECT 'disabled ' || count(*) FROM pg_trigger WHERE tgenabled = 'D';
