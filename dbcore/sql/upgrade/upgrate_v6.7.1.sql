-- Sub-version 6.7.1: the union region of the regions beginning with U (row 15402 of "GEO_BORDER"),
-- which also marks a database as being at this sub-version. The version check offers this script
-- when the row is missing; it may run on a database that already has it.
INSERT INTO "GEO_BORDER" (id, txt_code, txt_name, avia_code, world_region)
SELECT 15402, 'U@', 'Регионы U', NULL, 'U@'
WHERE NOT EXISTS (SELECT 1 FROM "GEO_BORDER" WHERE id = 15402);
UPDATE "GEO_BORDER" SET world_region = 'U@' WHERE id = 15402 AND trim(world_region) IS DISTINCT FROM 'U@';
