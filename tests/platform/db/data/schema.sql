-- A small schema for the dataset tests: a master with details, a quoted upper-case table, fixed
-- characters, serial ids, server defaults and a check the server enforces.
CREATE TABLE route (
    id serial PRIMARY KEY,
    txt_desig varchar(20) NOT NULL,
    valid char(1) NOT NULL DEFAULT 'Y'
);
CREATE TABLE rte_seg (
    id serial PRIMARY KEY,
    route integer REFERENCES route (id) ON DELETE CASCADE,
    seqnr integer NOT NULL,
    txt_name varchar(40),
    val_len double precision CHECK (val_len IS NULL OR val_len >= 0),
    valid char(1) NOT NULL DEFAULT 'Y'
);
CREATE TABLE "CATALOG" (
    id integer PRIMARY KEY,
    domain varchar(40) NOT NULL,
    txt_code char(8),
    txt_name varchar(100)
);
CREATE TABLE note (
    id serial PRIMARY KEY,
    text varchar(200),
    amount double precision CHECK (amount IS NULL OR amount >= 0),
    created date NOT NULL DEFAULT DATE '2024-01-15',
    moment timestamp,
    done boolean NOT NULL DEFAULT false
);
CREATE TABLE keyless (code integer, txt varchar(10));

INSERT INTO route (id, txt_desig, valid) VALUES (1, 'A1', 'Y'), (2, 'B22', 'Y'), (3, 'Р31', 'N'), (4, 'G4', 'Y');
SELECT setval('route_id_seq', 4);
INSERT INTO rte_seg (route, seqnr, txt_name, val_len) VALUES
    (1, 1, 'ABAKAN', 10.5), (1, 2, 'БАРНАУЛ', 20), (1, 3, 'CHITA', NULL),
    (2, 1, 'DIKSON', 5), (2, 2, 'ЕЛАБУГА', 7.25);
INSERT INTO "CATALOG" (id, domain, txt_code, txt_name) VALUES
    (10, 'UOM_ELEV', 'M', 'метр'), (11, 'UOM_ELEV', 'FT', 'фут'), (20, 'CODE_YES_NO', 'Y', 'да'),
    (21, 'CODE_YES_NO', 'N', 'нет');
INSERT INTO keyless VALUES (1, 'one');
