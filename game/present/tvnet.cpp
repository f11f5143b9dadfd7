// tvnet.cpp -- the invented TV networks, the market table that picks one per competition
// nation and cup or league, the sponsor names of the ad boards, and the broadcaster choice.
#include "game/present/stadium.h"

#include <cstring>

#include "game/sim/match.h"

const zv_tv_network zv_tv_networks[ZV_TV_NETWORKS] = {
    {"VELLO", "WD", "VELLO WORLD FEED", "VELLO WORLD", 6, 3, {71, 117, 121, 255, 71, 117, 71, 117}},
    {"ALBN", "HD", "ALBION SPORTS HD", "ALBION SP", 1, 0, {88, 255, 121, 255, 88, 255, 121, 71}},
    {"JORIK", "KK", "JORISK KICK HD", "JORISK KK", 3, 2, {143, 247, 255, 255, 143, 247, 121, 71}},
    {"RUNVT", "TL", "RUNVIK TOUCHLINE", "RUNVIK TL", 10, 3, {50, 255, 121, 255, 50, 255, 255, 88}},
    {"BREET", "TR", "BREERA TV", "BREERA TR", 6, 0, {36, 125, 255, 255, 36, 125, 255, 88}},
    {"BELOF", "FC", "BELONE FIELDCAST", "BELONE FC", 2, 1, {227, 121, 88, 255, 227, 121, 255, 88}},
    {"GARUB", "BL", "GARUNA BALL HD", "GARUNA BL", 9, 2, {24, 255, 125, 255, 24, 255, 125, 50}},
    {"IBR", "FT", "IBERIA FUTBOL HD", "IBERIA FT", 8, 1, {148, 71, 255, 255, 148, 71, 125, 50}},
    {"VOREP", "PT", "VOREL PITCH HD", "VOREL PT", 1, 0, {93, 255, 71, 255, 93, 255, 125, 50}},
    {"MIREG", "GL", "MIREL GOALS TV", "MIREL GL", 8, 1, {117, 71, 255, 71, 117, 71, 71, 121}},
    {"LOMEK", "KK", "LOMETH KICK HD", "LOMETH KK", 4, 2, {13, 121, 255, 255, 13, 121, 71, 121}},
    {"NORMT", "TL", "NORMIRA TV", "NORMIRA TL", 0, 3, {240, 88, 255, 121, 240, 88, 71, 121}},
    {"ULMIT", "TR", "ULMIN TERRACE TV", "ULMIN TR", 7, 0, {71, 117, 121, 255, 71, 117, 88, 255}},
    {"KESAF", "FC", "KESAVO FIELDCAST", "KESAVO FC", 3, 1, {88, 255, 121, 255, 88, 255, 88, 255}},
    {"VENOB", "BL", "VENORA BALL HD", "VENORA BL", 10, 2, {143, 247, 255, 255, 143, 247, 88, 255}},
    {"LUNDG", "GD", "LUNDOR GAMEDAY", "LUNDOR GD", 6, 3, {50, 255, 121, 255, 50, 255, 50, 255}},
    {"SELAP", "PT", "SELARK PITCH HD", "SELARK PT", 2, 0, {36, 125, 255, 255, 36, 125, 50, 255}},
    {"CALIG", "GL", "CALISK GOALS TV", "CALISK GL", 9, 1, {227, 121, 88, 255, 227, 121, 50, 255}},
    {"KORVK", "KK", "KORVIK KICK HD", "KORVIK KK", 5, 2, {24, 255, 125, 255, 24, 255, 121, 71}},
    {"HALET", "TL", "HALERA TOUCHLINE", "HALERA TL", 1, 3, {148, 71, 255, 255, 148, 71, 121, 71}},
    {"QUIRT", "TR", "QUIRONE TV", "QUIRONE TR", 8, 0, {93, 255, 71, 255, 93, 255, 121, 71}},
    {"ZALUF", "FC", "ZALUNA FIELDCAST", "ZALUNA FC", 4, 1, {117, 71, 255, 71, 117, 71, 255, 88}},
    {"DARLB", "BL", "DARLAND BALL HD", "DARLAND BL", 0, 2, {13, 121, 255, 255, 13, 121, 255, 88}},
    {"LOMOG", "GD", "LOMONE GAMEDAY", "LOMONE GD", 7, 3, {240, 88, 255, 121, 240, 88, 255, 88}},
    {"OSTEP", "PT", "OSTEL PITCH HD", "OSTEL PT", 3, 0, {71, 117, 121, 255, 71, 117, 125, 50}},
    {"VOREG", "GL", "VORETH GOALS TV", "VORETH GL", 10, 1, {88, 255, 121, 255, 88, 255, 125, 50}},
    {"TORMK", "KK", "TORMIRA KICK HD", "TORMIRA KK", 6, 2, {143, 247, 255, 255, 143, 247, 125, 50}},
    {"RADIT", "TL", "RADIN TOUCHLINE", "RADIN TL", 2, 3, {50, 255, 121, 255, 50, 255, 71, 121}},
    {"MARAT", "TR", "MARAVO TV", "MARAVO TR", 9, 0, {36, 125, 255, 255, 36, 125, 71, 121}},
    {"TAVOF", "FC", "TAVORA FIELDCAST", "TAVORA FC", 5, 1, {227, 121, 88, 255, 227, 121, 71, 121}},
    {"VALMB", "BL", "VALMIRA BALL HD", "VALMIRA BL", 1, 2, {24, 255, 125, 255, 24, 255, 88, 255}},
    {"SALIG", "GD", "SALIN GAMEDAY", "SALIN GD", 8, 3, {148, 71, 255, 255, 148, 71, 88, 255}},
    {"JORAP", "PT", "JORAVO PITCH HD", "JORAVO PT", 4, 0, {93, 255, 71, 255, 93, 255, 88, 255}},
    {"RUNOG", "GL", "RUNORA GOALS TV", "RUNORA GL", 0, 1, {117, 71, 255, 71, 117, 71, 50, 255}},
    {"BREDK", "KK", "BREDOR KICK HD", "BREDOR KK", 7, 2, {13, 121, 255, 255, 13, 121, 50, 255}},
    {"BELAT", "TL", "BELARK TOUCHLINE", "BELARK TL", 3, 3, {240, 88, 255, 121, 240, 88, 50, 255}},
    {"GARIT", "TR", "GARISK TV", "GARISK TR", 10, 0, {71, 117, 121, 255, 71, 117, 121, 71}},
    {"PELVF", "FC", "PELVIK FIELDCAST", "PELVIK FC", 6, 1, {88, 255, 121, 255, 88, 255, 121, 71}},
    {"WENEB", "BL", "WENERA BALL HD", "WENERA BL", 2, 2, {143, 247, 255, 255, 143, 247, 121, 71}},
    {"MIROG", "GD", "MIRONE GAMEDAY", "MIRONE GD", 9, 3, {50, 255, 121, 255, 50, 255, 255, 88}},
    {"LOMUP", "PT", "LOMUNA PITCH HD", "LOMUNA PT", 5, 0, {36, 125, 255, 255, 36, 125, 255, 88}},
    {"NORLG", "GL", "NORLAND GOALS TV", "NORLAND GL", 1, 1, {227, 121, 88, 255, 227, 121, 255, 88}},
    {"ULMOK", "KK", "ULMOS KICK HD", "ULMOS KK", 8, 2, {24, 255, 125, 255, 24, 255, 125, 50}},
    {"KESET", "TL", "KESEL TOUCHLINE", "KESEL TL", 4, 3, {148, 71, 255, 255, 148, 71, 125, 50}},
    {"VENET", "TR", "VENETH TV", "VENETH TR", 0, 0, {93, 255, 71, 255, 93, 255, 125, 50}},
    {"LUNMF", "FC", "LUNMIRA TV", "LUNMIRA FC", 7, 1, {117, 71, 255, 71, 117, 71, 71, 121}},
    {"SELIB", "BL", "SELIN BALL HD", "SELIN BL", 3, 2, {13, 121, 255, 255, 13, 121, 71, 121}},
    {"CALAG", "GD", "CALAVO GAMEDAY", "CALAVO GD", 10, 3, {240, 88, 255, 121, 240, 88, 71, 121}},
    {"KOROP", "PT", "KORORA PITCH HD", "KORORA PT", 6, 0, {71, 117, 121, 255, 71, 117, 88, 255}},
    {"HALDG", "GL", "HALDOR GOALS TV", "HALDOR GL", 2, 1, {88, 255, 121, 255, 88, 255, 88, 255}},
    {"QUIRK", "KK", "QUIRARK KICK HD", "QUIRARK KK", 9, 2, {143, 247, 255, 255, 143, 247, 88, 255}},
    {"ZALIT", "TL", "ZALISK TOUCHLINE", "ZALISK TL", 5, 3, {50, 255, 121, 255, 50, 255, 50, 255}},
    {"DARVT", "TR", "DARVIK TV", "DARVIK TR", 1, 0, {36, 125, 255, 255, 36, 125, 50, 255}},
    {"FENEF", "FC", "FENERA FIELDCAST", "FENERA FC", 8, 1, {227, 121, 88, 255, 227, 121, 50, 255}},
    {"OSTOB", "BL", "OSTONE BALL HD", "OSTONE BL", 4, 2, {24, 255, 125, 255, 24, 255, 121, 71}},
    {"VORUG", "GD", "VORUNA GAMEDAY", "VORUNA GD", 0, 3, {148, 71, 255, 255, 148, 71, 121, 71}},
    {"TORLP", "PT", "TORLAND PITCH HD", "TORLAND PT", 7, 0, {93, 255, 71, 255, 93, 255, 121, 71}},
    {"RADOG", "GL", "RADOS GOALS TV", "RADOS GL", 3, 1, {117, 71, 255, 71, 117, 71, 255, 88}},
    {"MAREK", "KK", "MAREL KICK HD", "MAREL KK", 10, 2, {13, 121, 255, 255, 13, 121, 255, 88}},
    {"PLTA", "RP", "RIO PLATA DEPOR", "RIO PLATA", 6, 3, {240, 88, 255, 121, 240, 88, 255, 88}},
    {"VALLT", "TR", "VALLAND TV", "VALLAND TR", 2, 0, {71, 117, 121, 255, 71, 117, 125, 50}},
    {"SALOF", "FC", "SALOS FIELDCAST", "SALOS FC", 9, 1, {88, 255, 121, 255, 88, 255, 125, 50}},
    {"JOREB", "BL", "JOREL BALL HD", "JOREL BL", 5, 2, {143, 247, 255, 255, 143, 247, 125, 50}},
    {"RUNEG", "GD", "RUNETH GAMEDAY", "RUNETH GD", 1, 3, {50, 255, 121, 255, 50, 255, 71, 121}},
    {"BREMP", "PT", "BREMIRA PITCH HD", "BREMIRA PT", 8, 0, {36, 125, 255, 255, 36, 125, 71, 121}},
    {"BELIG", "GL", "BELIN GOALS TV", "BELIN GL", 4, 1, {227, 121, 88, 255, 227, 121, 71, 121}},
    {"GARAK", "KK", "GARAVO KICK HD", "GARAVO KK", 0, 2, {24, 255, 125, 255, 24, 255, 88, 255}},
    {"LBRT", "LP", "LIBERTY PITCH US", "LIBERTY", 7, 3, {148, 71, 255, 255, 148, 71, 88, 255}},
    {"WENDT", "TR", "WENDOR TV", "WENDOR TR", 3, 0, {93, 255, 71, 255, 93, 255, 88, 255}},
    {"MIRAF", "FC", "MIRARK FIELDCAST", "MIRARK FC", 10, 1, {117, 71, 255, 71, 117, 71, 50, 255}},
    {"LOMIB", "BL", "LOMISK BALL HD", "LOMISK BL", 6, 2, {13, 121, 255, 255, 13, 121, 50, 255}},
    {"NORVG", "GD", "NORVIK GAMEDAY", "NORVIK GD", 2, 3, {240, 88, 255, 121, 240, 88, 50, 255}},
    {"ULMEP", "PT", "ULMERA PITCH HD", "ULMERA PT", 9, 0, {71, 117, 121, 255, 71, 117, 121, 71}},
    {"KESOG", "GL", "KESONE GOALS TV", "KESONE GL", 5, 1, {88, 255, 121, 255, 88, 255, 121, 71}},
    {"VENUK", "KK", "VENUNA KICK HD", "VENUNA KK", 1, 2, {143, 247, 255, 255, 143, 247, 121, 71}},
    {"LUNLT", "TL", "LUNLAND TV", "LUNLAND TL", 8, 3, {50, 255, 121, 255, 50, 255, 255, 88}},
    {"SELOT", "TR", "SELOS TERRACE TV", "SELOS TR", 4, 0, {36, 125, 255, 255, 36, 125, 255, 88}},
    {"CALEF", "FC", "CALEL FIELDCAST", "CALEL FC", 0, 1, {227, 121, 88, 255, 227, 121, 255, 88}},
    {"KOREB", "BL", "KORETH BALL HD", "KORETH BL", 7, 2, {24, 255, 125, 255, 24, 255, 125, 50}},
    {"SVNA", "SV", "SAVANNA SPORT AF", "SAVANNA SP", 3, 3, {148, 71, 255, 255, 148, 71, 125, 50}},
    {"QUIRP", "PT", "QUIRIN PITCH HD", "QUIRIN PT", 10, 0, {93, 255, 71, 255, 93, 255, 125, 50}},
    {"ZALAG", "GL", "ZALAVO GOALS TV", "ZALAVO GL", 6, 1, {117, 71, 255, 71, 117, 71, 71, 121}},
    {"DAROK", "KK", "DARORA KICK HD", "DARORA KK", 2, 2, {13, 121, 255, 255, 13, 121, 71, 121}},
    {"FENDT", "TL", "FENDOR TOUCHLINE", "FENDOR TL", 9, 3, {240, 88, 255, 121, 240, 88, 71, 121}},
    {"NORAT", "TR", "NORAVO TV", "NORAVO TR", 5, 0, {71, 117, 121, 255, 71, 117, 88, 255}},
    {"CRSC", "CS", "CRESCENT SPORTS", "CRESCENT SP", 1, 1, {88, 255, 121, 255, 88, 255, 88, 255}},
    {"TORVB", "BL", "TORVIK BALL HD", "TORVIK BL", 8, 2, {143, 247, 255, 255, 143, 247, 88, 255}},
    {"RADEG", "GD", "RADERA GAMEDAY", "RADERA GD", 4, 3, {50, 255, 121, 255, 50, 255, 50, 255}},
    {"MAROP", "PT", "MARONE PITCH HD", "MARONE PT", 0, 0, {36, 125, 255, 255, 36, 125, 50, 255}},
    {"TAVUG", "GL", "TAVUNA GOALS TV", "TAVUNA GL", 7, 1, {227, 121, 88, 255, 227, 121, 50, 255}},
    {"VALVK", "KK", "VALVIK KICK HD", "VALVIK KK", 3, 2, {24, 255, 125, 255, 24, 255, 121, 71}},
    {"SALET", "TL", "SALERA TOUCHLINE", "SALERA TL", 10, 3, {148, 71, 255, 255, 148, 71, 121, 71}},
    {"JOROT", "TR", "JORONE TV", "JORONE TR", 6, 0, {93, 255, 71, 255, 93, 255, 121, 71}},
    {"RUNUF", "FC", "RUNUNA FIELDCAST", "RUNUNA FC", 2, 1, {117, 71, 255, 71, 117, 71, 255, 88}},
    {"BRELB", "BL", "BRELAND BALL HD", "BRELAND BL", 9, 2, {13, 121, 255, 255, 13, 121, 255, 88}},
    {"BELOG", "GD", "BELOS GAMEDAY", "BELOS GD", 5, 3, {240, 88, 255, 121, 240, 88, 255, 88}},
    {"GAREP", "PT", "GAREL PITCH HD", "GAREL PT", 1, 0, {71, 117, 121, 255, 71, 117, 125, 50}},
    {"PELEG", "GL", "PELETH GOALS TV", "PELETH GL", 8, 1, {88, 255, 121, 255, 88, 255, 125, 50}},
    {"WENMK", "KK", "WENMIRA KICK HD", "WENMIRA KK", 4, 2, {143, 247, 255, 255, 143, 247, 125, 50}},
    {"MIRIT", "TL", "MIRIN TOUCHLINE", "MIRIN TL", 0, 3, {50, 255, 121, 255, 50, 255, 71, 121}},
    {"LOMAT", "TR", "LOMAVO TV", "LOMAVO TR", 7, 0, {36, 125, 255, 255, 36, 125, 71, 121}},
    {"NOROF", "FC", "NORORA FIELDCAST", "NORORA FC", 3, 1, {227, 121, 88, 255, 227, 121, 71, 121}},
    {"ULMDB", "BL", "ULMDOR BALL HD", "ULMDOR BL", 10, 2, {24, 255, 125, 255, 24, 255, 88, 255}},
    {"KESAG", "GD", "KESARK GAMEDAY", "KESARK GD", 6, 3, {148, 71, 255, 255, 148, 71, 88, 255}},
    {"VENIP", "PT", "VENISK PITCH HD", "VENISK PT", 2, 0, {93, 255, 71, 255, 93, 255, 88, 255}},
    {"LUNVG", "GL", "LUNVIK GOALS TV", "LUNVIK GL", 9, 1, {117, 71, 255, 71, 117, 71, 50, 255}},
    {"SELEK", "KK", "SELERA KICK HD", "SELERA KK", 5, 2, {13, 121, 255, 255, 13, 121, 50, 255}},
    {"CALOT", "TL", "CALONE TOUCHLINE", "CALONE TL", 1, 3, {240, 88, 255, 121, 240, 88, 50, 255}},
    {"KORUT", "TR", "KORUNA TV", "KORUNA TR", 8, 0, {71, 117, 121, 255, 71, 117, 121, 71}},
    {"HALLF", "FC", "HALLAND TV", "HALLAND FC", 4, 1, {88, 255, 121, 255, 88, 255, 121, 71}},
    {"QUIRB", "BL", "QUIROS BALL HD", "QUIROS BL", 0, 2, {143, 247, 255, 255, 143, 247, 121, 71}},
    {"ZALEG", "GD", "ZALEL GAMEDAY", "ZALEL GD", 7, 3, {50, 255, 121, 255, 50, 255, 255, 88}},
    {"DAREP", "PT", "DARETH PITCH HD", "DARETH PT", 3, 0, {36, 125, 255, 255, 36, 125, 255, 88}},
    {"FENMG", "GL", "FENMIRA GOALS TV", "FENMIRA GL", 10, 1, {227, 121, 88, 255, 227, 121, 255, 88}},
    {"OSTIK", "KK", "OSTIN KICK HD", "OSTIN KK", 6, 2, {24, 255, 125, 255, 24, 255, 125, 50}},
    {"VORAT", "TL", "VORAVO TOUCHLINE", "VORAVO TL", 2, 3, {148, 71, 255, 255, 148, 71, 125, 50}},
    {"TOROT", "TR", "TORORA TV", "TORORA TR", 9, 0, {93, 255, 71, 255, 93, 255, 125, 50}},
    {"RADDF", "FC", "RADDOR FIELDCAST", "RADDOR FC", 5, 1, {117, 71, 255, 71, 117, 71, 71, 121}},
    {"MARAB", "BL", "MARARK BALL HD", "MARARK BL", 1, 2, {13, 121, 255, 255, 13, 121, 71, 121}},
    {"TAVIG", "GD", "TAVISK GAMEDAY", "TAVISK GD", 8, 3, {240, 88, 255, 121, 240, 88, 71, 121}},
    {"VALOP", "PT", "VALORA PITCH HD", "VALORA PT", 4, 0, {71, 117, 121, 255, 71, 117, 88, 255}},
    {"SALDG", "GL", "SALDOR GOALS TV", "SALDOR GL", 0, 1, {88, 255, 121, 255, 88, 255, 88, 255}},
    {"JORAK", "KK", "JORARK KICK HD", "JORARK KK", 7, 2, {143, 247, 255, 255, 143, 247, 88, 255}},
    {"RUNIT", "TL", "RUNISK TOUCHLINE", "RUNISK TL", 3, 3, {50, 255, 121, 255, 50, 255, 50, 255}},
    {"BREVT", "TR", "BREVIK TV", "BREVIK TR", 10, 0, {36, 125, 255, 255, 36, 125, 50, 255}},
    {"BELEF", "FC", "BELERA FIELDCAST", "BELERA FC", 6, 1, {227, 121, 88, 255, 227, 121, 50, 255}},
    {"GAROB", "BL", "GARONE BALL HD", "GARONE BL", 2, 2, {24, 255, 125, 255, 24, 255, 121, 71}},
    {"PELUG", "GD", "PELUNA GAMEDAY", "PELUNA GD", 9, 3, {148, 71, 255, 255, 148, 71, 121, 71}},
    {"WENLP", "PT", "WENLAND PITCH HD", "WENLAND PT", 5, 0, {93, 255, 71, 255, 93, 255, 121, 71}},
    {"MIROG", "GL", "MIROS GOALS TV", "MIROS GL", 1, 1, {117, 71, 255, 71, 117, 71, 255, 88}},
    {"LOMEK", "KK", "LOMEL KICK HD", "LOMEL KK", 8, 2, {13, 121, 255, 255, 13, 121, 255, 88}},
    {"NORET", "TL", "NORETH TOUCHLINE", "NORETH TL", 4, 3, {240, 88, 255, 121, 240, 88, 255, 88}},
    {"ULMMT", "TR", "ULMMIRA TV", "ULMMIRA TR", 0, 0, {71, 117, 121, 255, 71, 117, 125, 50}},
    {"KESIF", "FC", "KESIN FIELDCAST", "KESIN FC", 7, 1, {88, 255, 121, 255, 88, 255, 125, 50}},
    {"VENAB", "BL", "VENAVO BALL HD", "VENAVO BL", 3, 2, {143, 247, 255, 255, 143, 247, 125, 50}},
    {"PACF", "PI", "PACIFIC ISLES TV", "PACIFIC TV", 10, 3, {50, 255, 121, 255, 50, 255, 71, 121}},
};

const zv_tv_market_row zv_tv_market[ZV_TV_MARKETS] = {
    {"ENG", 1, 2}, {"ESP", 7, 8}, {"ITA", 9, 10}, {"GER", 11, 12}, {"ALB", 1, 1}, {"AND", 1, 1},
    {"ARM", 1, 1}, {"AUT", 13, 13}, {"AZE", 1, 1}, {"BLR", 1, 1}, {"BEL", 14, 14},
    {"BIH", 15, 15}, {"BUL", 16, 16}, {"CRO", 17, 17}, {"CYP", 18, 18}, {"CZE", 19, 19},
    {"DEN", 20, 20}, {"EST", 1, 1}, {"FRO", 1, 1}, {"FIN", 1, 1}, {"FRA", 3, 4}, {"GEO", 1, 1},
    {"GIB", 1, 1}, {"GRE", 21, 21}, {"HUN", 22, 22}, {"ISL", 1, 1}, {"ISR", 23, 23},
    {"KAZ", 24, 24}, {"KVX", 1, 1}, {"LVA", 1, 1}, {"LIE", 1, 1}, {"LTU", 1, 1}, {"LUX", 1, 1},
    {"MLT", 1, 1}, {"MDA", 1, 1}, {"MNE", 1, 1}, {"NED", 5, 5}, {"MKD", 1, 1}, {"NIR", 1, 1},
    {"NOR", 25, 25}, {"POL", 26, 26}, {"POR", 6, 6}, {"IRL", 27, 27}, {"ROU", 28, 28},
    {"RUS", 29, 29}, {"SMR", 1, 1}, {"SCO", 30, 30}, {"SRB", 31, 31}, {"SVK", 32, 32},
    {"SVN", 33, 33}, {"SWE", 34, 34}, {"SUI", 35, 35}, {"TUR", 36, 36}, {"UKR", 37, 37},
    {"WAL", 38, 38}, {"ARG", 59, 59}, {"BOL", 59, 59}, {"BRA", 60, 60}, {"CHI", 61, 61},
    {"COL", 62, 62}, {"ECU", 63, 63}, {"PAR", 64, 64}, {"PER", 65, 65}, {"URU", 59, 59},
    {"VEN", 59, 59}, {"AIA", 73, 73}, {"ATG", 74, 74}, {"ARU", 73, 73}, {"BAH", 74, 74},
    {"BRB", 73, 73}, {"BLZ", 74, 74}, {"BER", 73, 73}, {"VGB", 74, 74}, {"CAN", 68, 68},
    {"CAY", 73, 73}, {"CRC", 69, 69}, {"CUB", 74, 74}, {"CUW", 73, 73}, {"DMA", 74, 74},
    {"DOM", 73, 73}, {"SLV", 74, 74}, {"GRN", 73, 73}, {"GUA", 74, 74}, {"GUY", 73, 73},
    {"HAI", 74, 74}, {"HON", 73, 73}, {"JAM", 74, 74}, {"MEX", 70, 70}, {"MSR", 73, 73},
    {"NCA", 74, 74}, {"PAN", 73, 73}, {"PUR", 74, 74}, {"SKN", 73, 73}, {"LCA", 74, 74},
    {"VIN", 73, 73}, {"SUR", 74, 74}, {"TRI", 73, 73}, {"TCA", 74, 74}, {"USA", 67, 67},
    {"VIR", 73, 73}, {"ALG", 75, 75}, {"ANG", 79, 79}, {"BEN", 79, 79}, {"BOT", 79, 79},
    {"BFA", 79, 79}, {"BDI", 79, 79}, {"CMR", 76, 76}, {"CPV", 79, 79}, {"CTA", 79, 79},
    {"CHA", 79, 79}, {"COM", 79, 79}, {"CGO", 79, 79}, {"COD", 79, 79}, {"DJI", 79, 79},
    {"EGY", 77, 77}, {"EQG", 79, 79}, {"ERI", 79, 79}, {"SWZ", 79, 79}, {"ETH", 79, 79},
    {"GAB", 79, 79}, {"GAM", 79, 79}, {"GHA", 78, 78}, {"GUI", 79, 79}, {"GNB", 79, 79},
    {"CIV", 80, 80}, {"KEN", 79, 79}, {"LES", 79, 79}, {"LBR", 79, 79}, {"LBY", 79, 79},
    {"MAD", 79, 79}, {"MWI", 79, 79}, {"MLI", 79, 79}, {"MTN", 79, 79}, {"MRI", 79, 79},
    {"MAR", 81, 81}, {"MOZ", 79, 79}, {"NAM", 79, 79}, {"NIG", 79, 79}, {"NGA", 82, 82},
    {"RWA", 79, 79}, {"STP", 79, 79}, {"SEN", 83, 83}, {"SEY", 79, 79}, {"SLE", 79, 79},
    {"SOM", 79, 79}, {"RSA", 84, 84}, {"SSD", 79, 79}, {"SDN", 79, 79}, {"TAN", 79, 79},
    {"TOG", 79, 79}, {"TUN", 79, 79}, {"UGA", 79, 79}, {"ZAM", 79, 79}, {"ZIM", 79, 79},
    {"AFG", 88, 88}, {"AUS", 86, 86}, {"BHR", 88, 88}, {"BAN", 88, 88}, {"BHU", 88, 88},
    {"BRU", 88, 88}, {"CAM", 88, 88}, {"CHN", 87, 87}, {"TPE", 88, 88}, {"GUM", 88, 88},
    {"HKG", 88, 88}, {"IND", 88, 88}, {"IDN", 88, 88}, {"IRN", 89, 89}, {"IRQ", 88, 88},
    {"JPN", 90, 90}, {"JOR", 88, 88}, {"PRK", 88, 88}, {"KOR", 91, 91}, {"KUW", 88, 88},
    {"KGZ", 88, 88}, {"LAO", 88, 88}, {"LBN", 88, 88}, {"MAC", 88, 88}, {"MAS", 88, 88},
    {"MDV", 88, 88}, {"MNG", 88, 88}, {"MYA", 88, 88}, {"NEP", 88, 88}, {"OMA", 88, 88},
    {"PAK", 88, 88}, {"PLE", 88, 88}, {"PHI", 88, 88}, {"QAT", 92, 92}, {"KSA", 93, 93},
    {"SGP", 88, 88}, {"SRI", 88, 88}, {"SYR", 88, 88}, {"TJK", 88, 88}, {"THA", 94, 94},
    {"TLS", 88, 88}, {"TKM", 88, 88}, {"UAE", 95, 95}, {"UZB", 88, 88}, {"VIE", 88, 88},
    {"YEM", 88, 88}, {"ASA", 135, 135}, {"COK", 135, 135}, {"FIJ", 135, 135}, {"NCL", 135, 135},
    {"NZL", 135, 135}, {"PNG", 135, 135}, {"SAM", 135, 135}, {"SOL", 135, 135}, {"TAH", 135, 135},
    {"TGA", 135, 135}, {"VAN", 135, 135}, {"WLD", 0, 0},
};

const char* const zv_ad_boards[16] = {
    "TESSARON", "ARDEN VALE", "ZARN VELLO", "TURBO 486", "AERO KICK", "KORLU COLA",
    "VESPERINE", "GRANITEX", "PIXELHAUS", "NORDAL OIL", "MOLTA BREW", "QUILLBANK",
    "FERRAMONT", "SPARKWELL", "DUNEWAVE", "OKTAVIA",
};

void zv_tv_broadcaster_for(const zv_match* match, zv_tv_network* out)
{
    if (!out)
        return;
    if (!match) {
        *out = zv_tv_networks[0];
        return;
    }
    const zv_team* home = &match->teams[0];
    int conf = home->confed;
    int level = match->competition_level;
    if (conf == 6 && level > 2) {
        *out = zv_tv_networks[0];
        out->badge_kind = 3;
        return;
    }
    int cup;
    if (conf == 6 || level >= 2) {
        cup = 1;
    } else {
        char text[sizeof match->tv_channel_text + 1];
        memcpy(text, match->tv_channel_text, sizeof match->tv_channel_text);
        text[sizeof match->tv_channel_text] = 0;
        cup = strstr(text, "CUP") != nullptr;
    }
    // The competition's nation, or the home club's own for a world-level fixture.
    char code[4] = {0, 0, 0, 0};
    memcpy(code, match->comp_code, 3);
    if ((code[0] == 0 || strcmp(code, "WLD") == 0) && home->code[0]) {
        memcpy(code, home->code, 3);
        code[3] = 0;
    }
    int network = -1;
    for (int i = 0; i < ZV_TV_MARKETS && code[0]; i++) {
        if (strcmp(code, zv_tv_market[i].code) == 0) {
            network = cup ? zv_tv_market[i].cup : zv_tv_market[i].league;
            break;
        }
    }
    if (network < 0) {
        static const int by_confed[6] = {1, 59, 67, 79, 85, 135};
        network = conf >= 0 && conf < 6 ? by_confed[conf] : 0;
    }
    if (network >= ZV_TV_NETWORKS)
        network = 0;
    *out = zv_tv_networks[network];
    if (level >= 2)
        out->badge_kind = 3;
}
