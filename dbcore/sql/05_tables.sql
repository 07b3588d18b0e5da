-- The journalled tables: their list, a backup table for each and their journal triggers.

CREATE SEQUENCE backup.s_backup;

-- The journalled tables, the prefixes of their triggers and their display names.
INSERT INTO "$table_info" (name, prefix, comment) VALUES
 ('CATALOG', 'ctlg', 'Справочник кодов'),
 ('GEO_BORDER', 'gbrd', 'Регионы'),
 ('GEO_VERTEX', 'gvrt', 'Вершины границ регионов'),
 ('AIRAC', 'arac', 'Циклы AIRAC'),
 ('source_info', 'srci', 'Источники информации'),
 ('TIMETABLE', 'ttbl', 'Время работы'),
 ('TIMESHEET', 'tsht', 'Периоды времени работы'),
 ('ADDRESS', 'addr', 'Адреса'),
 ('population', 'popl', 'Населённые пункты'),
 ('significant_point', 'spnt', 'Контрольные точки'),
 ('vor', 'vor', 'VOR'),
 ('ndb', 'ndb', 'NDB'),
 ('tacan', 'tacn', 'TACAN'),
 ('designated_point', 'dpnt', 'Точки'),
 ('dme', 'dme', 'DME'),
 ('mkr', 'mkr', 'Маркеры'),
 ('en_route_rte', 'enr', 'Маршруты ОВД'),
 ('rte_seg', 'rte', 'Участки маршрутов'),
 ('rte_seg_use', 'rteu', 'Использование участков'),
 ('rte_seg_use_lvl', 'rtel', 'Эшелоны участков'),
 ('airspace', 'aspc', 'Элементы воздушного пространства'),
 ('airspace_border_vertex', 'asbv', 'Вершины границ ВП'),
 ('airspace_circle_vertex', 'ascv', 'Круговые границы ВП'),
 ('airspace_corridor', 'ascr', 'Коридоры ВП'),
 ('airspace_cline_vertex', 'ascv', 'Вершины осей коридоров'),
 ('service', 'serv', 'Службы ОВД'),
 ('frequency', 'freq', 'Частоты'),
 ('callsign_detail', 'clsg', 'Позывные'),
 ('spec_nav_sys', 'snsy', 'Специальные навигационные системы'),
 ('spec_nav_station', 'snst', 'Станции специальных систем'),
 ('ad_hp', 'adhp', 'Аэродромы'),
 ('ad_hp_gnd_ser', 'adgs', 'Наземные службы аэродрома'),
 ('fuel', 'fuel', 'Топливо'),
 ('oil', 'oil', 'Масла'),
 ('passenger_facility', 'pasf', 'Средства обслуживания пассажиров'),
 ('unit', 'unit', 'Подразделения'),
 ('meteo_work', 'metw', 'Метеонаблюдения'),
 ('udf', 'udf', 'Средства пользователя'),
 ('rwy', 'rwy', 'ВПП'),
 ('rwy_direction', 'rwyd', 'Направления ВПП'),
 ('rwy_geometry', 'rwyg', 'Участки ВПП'),
 ('rwy_cline_point', 'rwyc', 'Точки оси ВПП'),
 ('rwy_direction_decl_dist', 'rwdd', 'Объявленные дистанции'),
 ('swy', 'swy', 'Концевые полосы торможения'),
 ('twy', 'twy', 'Рулёжные дорожки'),
 ('twy_cline_point', 'twyc', 'Точки оси РД'),
 ('twy_holding_position', 'twyh', 'Места ожидания на РД'),
 ('apron', 'aprn', 'Перроны'),
 ('gate_stand', 'gate', 'Места стоянок'),
 ('tlof', 'tlof', 'Площадки TLOF'),
 ('fato', 'fato', 'Зоны FATO'),
 ('fato_direction', 'fatd', 'Направления FATO'),
 ('fato_cline_point', 'fatc', 'Точки оси FATO'),
 ('ad_hp_surface_border', 'adsb', 'Границы поверхностей аэродрома'),
 ('ad_hp_surface_vertex', 'adsv', 'Вершины границ поверхностей'),
 ('ad_hp_ruddering', 'adrd', 'Маршруты руления'),
 ('ad_hp_ruddering_cline_vertex', 'adrv', 'Вершины маршрутов руления'),
 ('landing_protection_area', 'lpra', 'Защитные зоны'),
 ('ils', 'ils', 'ILS'),
 ('ils_gp', 'ilsg', 'Глиссадные радиомаяки'),
 ('ils_llz', 'ilsl', 'Курсовые радиомаяки'),
 ('mls', 'mls', 'MLS'),
 ('mls_azimuth', 'mlsa', 'Азимутальные станции MLS'),
 ('mls_elevation', 'mlse', 'Угломестные станции MLS'),
 ('surface_lgt_sys', 'slsy', 'Светосигнальные системы'),
 ('surface_lgt_group', 'slgr', 'Группы огней'),
 ('rwy_direction_als', 'rals', 'Огни приближения ВПП'),
 ('fato_direction_als', 'fals', 'Огни приближения FATO'),
 ('aero_gnd_lgt', 'agl', 'Аэронавигационные огни'),
 ('adhp_meteominimum', 'admm', 'Метеоминимумы аэродрома'),
 ('msa_group', 'msag', 'Минимальные безопасные высоты'),
 ('msa', 'msa', 'Секторы MSA'),
 ('obstacle_in', 'obin', 'Препятствия аэродрома'),
 ('obstacle_dir', 'obdr', 'Препятствия направлений'),
 ('sid', 'sid', 'SID'),
 ('star', 'star', 'STAR'),
 ('iap', 'iap', 'Схемы захода на посадку'),
 ('procedure_leg', 'pleg', 'Участки схем'),
 ('oca_och', 'ocah', 'OCA/OCH'),
 ('holding_procedure', 'hold', 'Схемы ожидания'),
 ('obstacle', 'obst', 'Препятствия'),
 ('constr_time', 'obct', 'Состояния препятствий'),
 ('obstacle_vertex', 'obsv', 'Вершины препятствий'),
 ('org_auth', 'orga', 'Организации'),
 ('officicals', 'offi', 'Должностные лица'),
 ('activity_restriction', 'acrs', 'Ограничения деятельности'),
 ('aircraft_org', 'acor', 'Парк воздушных судов'),
 ('aircraft', 'acft', 'Типы воздушных судов'),
 ('aircraft_acn', 'acan', 'ACN воздушных судов'),
 ('flight_class', 'flcl', 'Классификация полётов'),
 ('adhp_acft_usage', 'adau', 'Использование аэродромов'),
 ('aircraft_meteominimum', 'acmm', 'Метеоминимумы воздушных судов'),
 ('aircraft_register', 'acrg', 'Регистрация воздушных судов');

-- Backup tables and triggers of every journalled table; owner objects keep their "$global" row.
DO $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT id, name, prefix FROM "$table_info" ORDER BY id LOOP
        EXECUTE format('CREATE TABLE backup.%1$I (LIKE public.%1$I)', t.name);
        EXECUTE format('ALTER TABLE backup.%I ADD PRIMARY KEY (id)', t.name);
        EXECUTE _journal_function_text('_journal_' || t.name, t.name, t.id);
        EXECUTE _replay_function_text('_replay_' || t.name, t.name);
        EXECUTE format('CREATE TRIGGER %I AFTER INSERT ON public.%I FOR EACH ROW EXECUTE FUNCTION public.%I()',
                       t.prefix || '_insert', t.name, '_journal_' || t.name);
        EXECUTE format('CREATE TRIGGER %I AFTER DELETE ON public.%I FOR EACH ROW EXECUTE FUNCTION public.%I()',
                       t.prefix || '_delete', t.name, '_journal_' || t.name);
        EXECUTE format('CREATE TRIGGER %I AFTER UPDATE ON public.%I FOR EACH ROW EXECUTE FUNCTION public.%I()',
                       t.prefix || '_update', t.name, '_journal_' || t.name);
    END LOOP;
    FOR t IN SELECT name, prefix FROM "$table_info"
             WHERE name IN ('significant_point', 'en_route_rte', 'airspace', 'ad_hp', 'rwy', 'rwy_direction',
                            'twy', 'apron', 'gate_stand', 'tlof', 'fato', 'ils', 'mls', 'sid', 'star', 'iap',
                            'holding_procedure', 'org_auth', 'unit', 'service', 'spec_nav_sys',
                            'spec_nav_station', 'aircraft', 'udf', 'obstacle') LOOP
        EXECUTE format('CREATE TRIGGER %I AFTER INSERT ON public.%I FOR EACH ROW EXECUTE FUNCTION _register_object()',
                       t.prefix || '_global', t.name);
    END LOOP;
END $$;
