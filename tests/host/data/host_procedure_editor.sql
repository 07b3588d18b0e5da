SELECT l.seqnr || ' ' || p.txt_name FROM procedure_leg l JOIN significant_point p ON p.id = l.point
  WHERE l.route = (SELECT id FROM sid WHERE txt_desig = 'BERIN1A') AND l.seqnr = 30;
SELECT s.txt_desig || ' ' || string_agg(l.seqnr::text, ',' ORDER BY l.seqnr) FROM sid s
  JOIN procedure_leg l ON l.route = s.id WHERE s.txt_desig = '*BERIN1A' AND l.valid <> 'N' GROUP BY s.txt_desig;
