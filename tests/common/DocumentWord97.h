#pragma once
// Word 97-2003 files written from nothing, whole or damaged the ways a hostile or broken file
// can be: allocation chains that loop or leave the file, sizes that lie, a piece table
// outside its stream, a password. For the reader's tests and its benchmark.
#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace orv::test {

enum class AvarieWord97 {
    Aucune,
    FatSurElleMeme,      // the document stream's first sector is its own next sector
    FatBoucle,           // the document stream's chain comes back to its start
    FatHorsFichier,      // a link of the document stream names a sector past the file's end
    DossierEnBoucle,     // the directory's chain loops
    ListeFatEnBoucle,    // the chain of the allocation table's extra lists loops
    TailleDemesuree,     // the document stream declares 4 GB
    TableEnBoucle,       // the table stream's chain loops
    PiecesHorsFlux,      // the piece table points past the document stream
    MotDePasse,          // the document says it is encrypted
};

namespace word97detail {

inline void poser16(QByteArray& b, qsizetype at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

inline void poser32(QByteArray& b, qsizetype at, quint32 v)
{
    poser16(b, at, quint16(v & 0xFFFF));
    poser16(b, at + 2, quint16(v >> 16));
}

constexpr quint32 kFin = 0xFFFFFFFE, kLibre = 0xFFFFFFFF, kSecteurFat = 0xFFFFFFFD, kSecteurListe = 0xFFFFFFFC;

}

// A Word 97 document holding `texte` (Windows-1252 letters) in one piece, its streams
// padded to `octetsFlux` bytes each (at least 4096, so that none is a small stream), then
// damaged as asked. Sectors: the allocation table's, its extra lists', the directory, the
// document stream, the table stream.
inline QByteArray documentWord97(const QString& texte, AvarieWord97 avarie = AvarieWord97::Aucune,
                                 qsizetype octetsFlux = 8192)
{
    using namespace word97detail;
    octetsFlux = std::max<qsizetype>(octetsFlux, 4096);
    const QByteArray lettres = texte.toLatin1();

    // The document stream: its file information block, then the text at 0x800.
    QByteArray document(octetsFlux, '\0');
    poser16(document, 0, 0xA5EC);
    poser16(document, 2, 0xC1);
    poser16(document, 0x0A, 0x0200 | (avarie == AvarieWord97::MotDePasse ? 0x0100 : 0));
    poser16(document, 32, 14);              // csw
    poser16(document, 62, 22);              // cslw
    poser32(document, 64 + 12, quint32(lettres.size()));  // ccpText
    poser16(document, 152, 93);             // cbRgFcLcb
    const qsizetype fcLcb = 154;
    poser32(document, fcLcb + 33 * 8, 0);   // fcClx
    poser32(document, fcLcb + 33 * 8 + 4, 21);  // lcbClx
    document.replace(0x800, lettres.size(), lettres);

    // The table stream: the piece table of one compressed piece.
    QByteArray table(octetsFlux, '\0');
    table[0] = 0x02;
    poser32(table, 1, 16);
    poser32(table, 5, 0);
    poser32(table, 9, quint32(lettres.size()));
    const quint32 fc = avarie == AvarieWord97::PiecesHorsFlux ? 0x40000000u | quint32(2 * (octetsFlux + 4096))
                                                               : 0x40000000u | 0x1000u;
    poser32(table, 15, fc);

    const int secteursFlux = int((octetsFlux + 511) / 512);
    const int donnees = 2 * secteursFlux;
    // The header names 109 sectors of the allocation table; the others are named by extra
    // lists of 127 each. A list of its own when asked for, so that its chain can loop.
    const bool boucle = avarie == AvarieWord97::ListeFatEnBoucle;
    int fat = 1, listes = boucle ? 1 : 0;
    for (;;) {
        listes = std::max(boucle ? 1 : 0, (std::max(fat - 109, 0) + 126) / 127);
        if (fat * 128 >= fat + listes + 1 + donnees)
            break;
        ++fat;
    }
    const int premiereListe = fat;
    const int dossier = fat + listes;
    const int debutDocument = dossier + 1;
    const int debutTable = debutDocument + secteursFlux;
    const int secteurs = debutTable + secteursFlux;

    QList<quint32> suivants(fat * 128, kLibre);
    for (int k = 0; k < fat; ++k)
        suivants[k] = kSecteurFat;
    for (int k = 0; k < listes; ++k)
        suivants[premiereListe + k] = kSecteurListe;
    suivants[dossier] = kFin;
    for (int k = 0; k < secteursFlux; ++k) {
        suivants[debutDocument + k] = k + 1 < secteursFlux ? quint32(debutDocument + k + 1) : kFin;
        suivants[debutTable + k] = k + 1 < secteursFlux ? quint32(debutTable + k + 1) : kFin;
    }
    switch (avarie) {
    case AvarieWord97::FatSurElleMeme:
        suivants[debutDocument] = quint32(debutDocument);
        break;
    case AvarieWord97::FatBoucle:
        suivants[debutDocument + 3] = quint32(debutDocument);
        break;
    case AvarieWord97::FatHorsFichier:
        suivants[debutDocument + 1] = quint32(secteurs + 5000);
        break;
    case AvarieWord97::DossierEnBoucle:
        suivants[dossier] = quint32(dossier);
        break;
    case AvarieWord97::TableEnBoucle:
        suivants[debutTable + 1] = quint32(debutTable + 1);
        break;
    default:
        break;
    }

    QByteArray entete(512, '\0');
    entete.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    entete[0x18] = 0x3E;
    entete[0x1A] = 0x03;
    entete[0x1C] = char(0xFE);
    entete[0x1D] = char(0xFF);
    entete[0x1E] = 0x09;
    entete[0x20] = 0x06;
    poser32(entete, 0x2C, quint32(fat));
    poser32(entete, 0x30, quint32(dossier));
    poser32(entete, 0x38, 4096);
    poser32(entete, 0x3C, kFin);
    poser32(entete, 0x44, listes ? quint32(premiereListe) : kFin);
    poser32(entete, 0x48, quint32(listes));
    for (int k = 0; k < 109; ++k)
        poser32(entete, 0x4C + 4 * k, k < fat ? quint32(k) : kLibre);

    QByteArray tableFat(fat * 512, '\0');
    for (int k = 0; k < suivants.size(); ++k)
        poser32(tableFat, 4 * k, suivants[k]);
    QByteArray listesFat(listes * 512, '\xFF');
    for (int k = 109; k < fat; ++k)
        poser32(listesFat, 512 * ((k - 109) / 127) + 4 * ((k - 109) % 127), quint32(k));
    for (int l = 0; l < listes; ++l)
        poser32(listesFat, 512 * l + 508, boucle ? quint32(premiereListe + l) : l + 1 < listes ? quint32(premiereListe + l + 1) : kFin);

    QByteArray entrees(512, '\0');
    auto entree = [&](int n, const QString& nom, char type, quint32 debut, quint32 taille, quint32 enfant,
                      quint32 droite) {
        const int at = 128 * n;
        for (int k = 0; k < nom.size(); ++k)
            poser16(entrees, at + 2 * k, nom[k].unicode());
        entrees[at + 64] = char((nom.size() + 1) * 2);
        entrees[at + 66] = type;
        entrees[at + 67] = 1;
        poser32(entrees, at + 68, kLibre);
        poser32(entrees, at + 72, droite);
        poser32(entrees, at + 76, enfant);
        poser32(entrees, at + 116, debut);
        poser32(entrees, at + 120, taille);
    };
    const quint32 tailleDocument = avarie == AvarieWord97::TailleDemesuree ? 0xFFFFFF00u : quint32(octetsFlux);
    entree(0, QStringLiteral("Root Entry"), 5, kFin, 0, 1, kLibre);
    entree(1, QStringLiteral("WordDocument"), 2, quint32(debutDocument), tailleDocument, kLibre, 2);
    entree(2, QStringLiteral("1Table"), 2, quint32(debutTable), quint32(octetsFlux), kLibre, kLibre);
    for (int k = 0; k < 3; ++k)
        poser32(entrees, 128 * 3 + 68 + 4 * k, kLibre);

    return entete + tableFat + listesFat + entrees + document + table;
}

// Every damage, named for messages.
inline QList<std::pair<const char*, AvarieWord97>> avariesWord97()
{
    return {
        {"fat_sur_elle_meme", AvarieWord97::FatSurElleMeme},   {"fat_boucle", AvarieWord97::FatBoucle},
        {"fat_hors_fichier", AvarieWord97::FatHorsFichier},    {"dossier_en_boucle", AvarieWord97::DossierEnBoucle},
        {"liste_fat_en_boucle", AvarieWord97::ListeFatEnBoucle}, {"taille_demesuree", AvarieWord97::TailleDemesuree},
        {"table_en_boucle", AvarieWord97::TableEnBoucle},      {"pieces_hors_flux", AvarieWord97::PiecesHorsFlux},
        {"mot_de_passe", AvarieWord97::MotDePasse},
    };
}

}
