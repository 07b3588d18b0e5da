SELECT trim(nickname) || '|' || trim(username) FROM "$register_user" WHERE nickname <> 'qveuser' ORDER BY id;
