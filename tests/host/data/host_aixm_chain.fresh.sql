-- The fresh database of the exchange chain before its import: no aeronautical rows, only what an
-- administrator sets up first, Zorevia's region beside its neighbour and the operator who imports.
INSERT INTO "GEO_BORDER" (id, txt_code, txt_name, avia_code, world_region) VALUES
    (1, 'ZV', 'Зоревия', 'ZOR', 'UX'), (2, 'VL', 'Велария', 'VEL', 'UY');
INSERT INTO "$register_user" (nickname, username, password, level, active) VALUES ('operator', 'Оператор', '********', 0, 'Y');
INSERT INTO "$user_secret" (user_id, hash) SELECT id, public._new_password_hash('730629') FROM "$register_user";
