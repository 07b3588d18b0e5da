SELECT trim(G.txt_code) || '|' || trim(R.register_nr) || '|' || to_char(R.register_data, 'DD.MM.YYYY')
  FROM aircraft_register R JOIN "GEO_BORDER" G ON G.id = R.border ORDER BY R.register_nr;
