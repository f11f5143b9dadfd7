// nations.h -- the 211 national associations of the shipped world: name, three-letter code,
// confederation index and a football strength 1..99 that orders the league pyramids.
#pragma once

// Lists the national associations the world is built from, with a name, a three-letter code, a
// confederation and a strength figure for each. The array index becomes the nation id. worldgen
// walks the list in order to create leagues and clubs, so club ids, and with them every hashed
// name, kit and squad, depend on entry order. Strength, sorted strongest first with ties kept in
// list order, decides how many tiers each nation's pyramid gets and where its team sits in the
// international groups. It also sets the rating targets of clubs and national teams. worldgen
// asserts the list has exactly 211 entries.
struct wg_nation {
    // Copied into the nation record and used as the national team's name; worldgen stops if it
    // does not fit either field. League names prefix it and fall back to the code past 31
    // characters: Bosnia and Herzegovina Division Two is 22 + 1 + 12 = 35 long, so it becomes BIH
    // Division Two.
    const char* name;
    // Also becomes the national team's abbreviation, so it must fit the club abbreviation field as
    // well as the nation's code field.
    const char* code;
    // Ranges 0 to 5 and indexes wg_name_pools, wg_intl_groups and the confederation names. The
    // international level gathers a confederation's nations into a 64-slot buffer, so no
    // confederation may list more than 64. Europe lists 55 and Africa 54.
    int confed;
    // Sets the club target: a top-flight mean of 42 + strength*44/100, falling 7 per tier below.
    // England at 92 gives 42 + 40 = 82, and San Marino at 8 gives 45. A national team targets 40 +
    // strength*55/100, clamped to 24..92: England gets 90 and San Marino 44.
    int strength;
};

// Entries are grouped by confederation, and moving one changes nation ids and, with equal
// strengths, possibly which band or group a nation falls into. The international level splits each
// confederation strongest first: Europe's 55 teams form three groups of 19, 18 and 18. Entry 0's
// top flight is given two more clubs whenever its size divides twelve.
static const wg_nation wg_nations[] = {
    // Europe
    {"Albania", "ALB", 0, 38}, {"Andorra", "AND", 0, 12}, {"Armenia", "ARM", 0, 34},
    {"Austria", "AUT", 0, 70}, {"Azerbaijan", "AZE", 0, 44}, {"Belarus", "BLR", 0, 40},
    {"Belgium", "BEL", 0, 76}, {"Bosnia and Herzegovina", "BIH", 0, 48}, {"Bulgaria", "BUL", 0, 50},
    {"Croatia", "CRO", 0, 66}, {"Cyprus", "CYP", 0, 52}, {"Czech Republic", "CZE", 0, 62},
    {"Denmark", "DEN", 0, 68}, {"England", "ENG", 0, 92}, {"Estonia", "EST", 0, 30},
    {"Faroe Islands", "FRO", 0, 20}, {"Finland", "FIN", 0, 42}, {"France", "FRA", 0, 86},
    {"Georgia", "GEO", 0, 40}, {"Germany", "GER", 0, 88}, {"Gibraltar", "GIB", 0, 10},
    {"Greece", "GRE", 0, 66}, {"Hungary", "HUN", 0, 54}, {"Iceland", "ISL", 0, 32},
    {"Israel", "ISR", 0, 54}, {"Italy", "ITA", 0, 87}, {"Kazakhstan", "KAZ", 0, 46},
    {"Kosovo", "KVX", 0, 28}, {"Latvia", "LVA", 0, 30}, {"Liechtenstein", "LIE", 0, 14},
    {"Lithuania", "LTU", 0, 31}, {"Luxembourg", "LUX", 0, 26}, {"Malta", "MLT", 0, 22},
    {"Moldova", "MDA", 0, 29}, {"Montenegro", "MNE", 0, 33}, {"Netherlands", "NED", 0, 80},
    {"North Macedonia", "MKD", 0, 33}, {"Northern Ireland", "NIR", 0, 35}, {"Norway", "NOR", 0, 58},
    {"Poland", "POL", 0, 62}, {"Portugal", "POR", 0, 81}, {"Republic of Ireland", "IRL", 0, 47},
    {"Romania", "ROU", 0, 56}, {"Russia", "RUS", 0, 72}, {"San Marino", "SMR", 0, 8},
    {"Scotland", "SCO", 0, 71}, {"Serbia", "SRB", 0, 60}, {"Slovakia", "SVK", 0, 49},
    {"Slovenia", "SVN", 0, 48}, {"Spain", "ESP", 0, 90}, {"Sweden", "SWE", 0, 63},
    {"Switzerland", "SUI", 0, 68}, {"Turkey", "TUR", 0, 74}, {"Ukraine", "UKR", 0, 69},
    {"Wales", "WAL", 0, 45},
    // South America
    {"Argentina", "ARG", 1, 82}, {"Bolivia", "BOL", 1, 40}, {"Brazil", "BRA", 1, 84},
    {"Chile", "CHI", 1, 58}, {"Colombia", "COL", 1, 62}, {"Ecuador", "ECU", 1, 56},
    {"Paraguay", "PAR", 1, 55}, {"Peru", "PER", 1, 54}, {"Uruguay", "URU", 1, 64},
    {"Venezuela", "VEN", 1, 42},
    // North and Central America and the Caribbean
    {"Anguilla", "AIA", 2, 4}, {"Antigua and Barbuda", "ATG", 2, 12}, {"Aruba", "ARU", 2, 8},
    {"Bahamas", "BAH", 2, 6}, {"Barbados", "BRB", 2, 10}, {"Belize", "BLZ", 2, 13},
    {"Bermuda", "BER", 2, 11}, {"British Virgin Islands", "VGB", 2, 4}, {"Canada", "CAN", 2, 55},
    {"Cayman Islands", "CAY", 2, 5}, {"Costa Rica", "CRC", 2, 50}, {"Cuba", "CUB", 2, 20},
    {"Curacao", "CUW", 2, 24}, {"Dominica", "DMA", 2, 7}, {"Dominican Republic", "DOM", 2, 22},
    {"El Salvador", "SLV", 2, 34}, {"Grenada", "GRN", 2, 9}, {"Guatemala", "GUA", 2, 36},
    {"Guyana", "GUY", 2, 16}, {"Haiti", "HAI", 2, 24}, {"Honduras", "HON", 2, 40},
    {"Jamaica", "JAM", 2, 38}, {"Mexico", "MEX", 2, 73}, {"Montserrat", "MSR", 2, 4},
    {"Nicaragua", "NCA", 2, 21}, {"Panama", "PAN", 2, 41}, {"Puerto Rico", "PUR", 2, 14},
    {"Saint Kitts and Nevis", "SKN", 2, 10}, {"Saint Lucia", "LCA", 2, 9},
    {"St Vincent and Grenadines", "VIN", 2, 9}, {"Suriname", "SUR", 2, 19},
    {"Trinidad and Tobago", "TRI", 2, 30}, {"Turks and Caicos Islands", "TCA", 2, 3},
    {"United States", "USA", 2, 72}, {"US Virgin Islands", "VIR", 2, 3},
    // Africa
    {"Algeria", "ALG", 3, 56}, {"Angola", "ANG", 3, 38}, {"Benin", "BEN", 3, 28},
    {"Botswana", "BOT", 3, 22}, {"Burkina Faso", "BFA", 3, 32}, {"Burundi", "BDI", 3, 17},
    {"Cameroon", "CMR", 3, 47}, {"Cape Verde", "CPV", 3, 30}, {"Central African Republic", "CTA", 3, 15},
    {"Chad", "CHA", 3, 11}, {"Comoros", "COM", 3, 16}, {"Congo", "CGO", 3, 25},
    {"DR Congo", "COD", 3, 44}, {"Djibouti", "DJI", 3, 6}, {"Egypt", "EGY", 3, 60},
    {"Equatorial Guinea", "EQG", 3, 20}, {"Eritrea", "ERI", 3, 5}, {"Eswatini", "SWZ", 3, 12},
    {"Ethiopia", "ETH", 3, 24}, {"Gabon", "GAB", 3, 26}, {"Gambia", "GAM", 3, 21},
    {"Ghana", "GHA", 3, 50}, {"Guinea", "GUI", 3, 31}, {"Guinea-Bissau", "GNB", 3, 18},
    {"Ivory Coast", "CIV", 3, 48}, {"Kenya", "KEN", 3, 33}, {"Lesotho", "LES", 3, 10},
    {"Liberia", "LBR", 3, 13}, {"Libya", "LBY", 3, 27}, {"Madagascar", "MAD", 3, 19},
    {"Malawi", "MWI", 3, 18}, {"Mali", "MLI", 3, 37}, {"Mauritania", "MTN", 3, 17},
    {"Mauritius", "MRI", 3, 9}, {"Morocco", "MAR", 3, 63}, {"Mozambique", "MOZ", 3, 23},
    {"Namibia", "NAM", 3, 21}, {"Niger", "NIG", 3, 14}, {"Nigeria", "NGA", 3, 54},
    {"Rwanda", "RWA", 3, 20}, {"Sao Tome and Principe", "STP", 3, 6}, {"Senegal", "SEN", 3, 52},
    {"Seychelles", "SEY", 3, 5}, {"Sierra Leone", "SLE", 3, 16}, {"Somalia", "SOM", 3, 4},
    {"South Africa", "RSA", 3, 53}, {"South Sudan", "SSD", 3, 7}, {"Sudan", "SDN", 3, 25},
    {"Tanzania", "TAN", 3, 30}, {"Togo", "TOG", 3, 19}, {"Tunisia", "TUN", 3, 57},
    {"Uganda", "UGA", 3, 29}, {"Zambia", "ZAM", 3, 34}, {"Zimbabwe", "ZIM", 3, 26},
    // Asia
    {"Afghanistan", "AFG", 4, 10}, {"Australia", "AUS", 4, 57}, {"Bahrain", "BHR", 4, 34},
    {"Bangladesh", "BAN", 4, 18}, {"Bhutan", "BHU", 4, 6}, {"Brunei", "BRU", 4, 7},
    {"Cambodia", "CAM", 4, 13}, {"China", "CHN", 4, 66}, {"Chinese Taipei", "TPE", 4, 17},
    {"Guam", "GUM", 4, 5}, {"Hong Kong", "HKG", 4, 27}, {"India", "IND", 4, 35},
    {"Indonesia", "IDN", 4, 37}, {"Iran", "IRN", 4, 59}, {"Iraq", "IRQ", 4, 43},
    {"Japan", "JPN", 4, 75}, {"Jordan", "JOR", 4, 36}, {"North Korea", "PRK", 4, 23},
    {"South Korea", "KOR", 4, 71}, {"Kuwait", "KUW", 4, 31}, {"Kyrgyzstan", "KGZ", 4, 21},
    {"Laos", "LAO", 4, 9}, {"Lebanon", "LBN", 4, 26}, {"Macau", "MAC", 4, 6},
    {"Malaysia", "MAS", 4, 35}, {"Maldives", "MDV", 4, 11}, {"Mongolia", "MNG", 4, 8},
    {"Myanmar", "MYA", 4, 15}, {"Nepal", "NEP", 4, 12}, {"Oman", "OMA", 4, 32},
    {"Pakistan", "PAK", 4, 8}, {"Palestine", "PLE", 4, 22}, {"Philippines", "PHI", 4, 20},
    {"Qatar", "QAT", 4, 52}, {"Saudi Arabia", "KSA", 4, 61}, {"Singapore", "SGP", 4, 19},
    {"Sri Lanka", "SRI", 4, 7}, {"Syria", "SYR", 4, 29}, {"Tajikistan", "TJK", 4, 23},
    {"Thailand", "THA", 4, 45}, {"Timor-Leste", "TLS", 4, 4}, {"Turkmenistan", "TKM", 4, 22},
    {"United Arab Emirates", "UAE", 4, 51}, {"Uzbekistan", "UZB", 4, 39}, {"Vietnam", "VIE", 4, 36},
    {"Yemen", "YEM", 4, 14},
    // Oceania
    {"American Samoa", "ASA", 5, 2}, {"Cook Islands", "COK", 5, 3}, {"Fiji", "FIJ", 5, 15},
    {"New Caledonia", "NCL", 5, 13}, {"New Zealand", "NZL", 5, 39}, {"Papua New Guinea", "PNG", 5, 12},
    {"Samoa", "SAM", 5, 4}, {"Solomon Islands", "SOL", 5, 14}, {"Tahiti", "TAH", 5, 11},
    {"Tonga", "TGA", 5, 3}, {"Vanuatu", "VAN", 5, 10},
};
