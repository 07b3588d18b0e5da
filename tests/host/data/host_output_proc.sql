-- The site rows the aerodrome output form's runs drew: every leg of the drawn procedures but the IF
-- legs (a fix of its own, no line), and the arrow of the holding of the STAR page.
SELECT 'leg|3001000|0|' || L.id FROM procedure_leg L JOIN "CATALOG" C ON C.id = L.code_type
  WHERE trim(C.txt_code) <> 'IF' AND L.valid <> 'N' AND L.route IN (
    SELECT id FROM sid WHERE txt_desig = 'BERIN1A' UNION ALL SELECT id FROM star WHERE txt_desig = 'ALMOS1B'
    UNION ALL SELECT id FROM iap WHERE txt_desig = 'ILS09'
    UNION ALL SELECT id FROM holding_procedure WHERE txt_desig = 'ZRV')
  ORDER BY L.id;
SELECT 'arrow|3001100|0|' || id FROM holding_procedure WHERE txt_desig = 'ZRV';
