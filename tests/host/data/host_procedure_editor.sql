SELECT l.seqnr || ' ' || p.txt_name FROM procedure_leg l JOIN significant_point p ON p.id = l.point
  WHERE l.route = (SELECT id FROM sid WHERE txt_desig = 'BERIN1A') AND l.seqnr = 30;
SELECT 'copies ' || count(*) FROM sid WHERE txt_desig LIKE '*%';
