-- The rows the pages listed for Zorevia, as the site checker reads them: kind|object codes|label code|id.
SELECT 'point|2000100|2000200|' || id FROM significant_point WHERE border = 1 AND valid = 'Y' ORDER BY id;
SELECT 'aerodrome|5000100|5000200|' || id FROM ad_hp WHERE border = 1 AND valid = 'Y' ORDER BY id;
-- A segment runs from its row's point to the next row's: the last row of a route starts none.
SELECT 'segment|3000100/3000200/3000500|0|' || id FROM rte_seg S
 WHERE valid <> 'N' AND EXISTS (SELECT 1 FROM rte_seg N WHERE N.route = S.route AND N.valid <> 'N' AND N.seqnr > S.seqnr)
 ORDER BY id;
SELECT 'airspace|4000500/4000100|4000200|' || id FROM airspace WHERE border = 1 AND valid = 'Y' ORDER BY id;
SELECT 'obstacle|6000100|0|' || id FROM obstacle WHERE valid = 'Y' ORDER BY id;
