#pragma once
#include <QDate>
#include <QString>

#include <array>

// The results of a communication campaign without their window: the sends that succeeded (or
// the calls made) and failed on the campaign's day, how many of the companies reached replied
// by e-mail or had a later action by a user, their categories, and the quotes and invoices
// that followed from the next day on. The reached companies are a sub-select, so a campaign of
// any size is counted whole. The window `ui/FormStatCom` reads the campaign window's fields
// ("FormMailing.NumCampagne", …) and shows what `CalculerStatCampagne` returns.
namespace orv {
class Database;
}

namespace orv::stats {

struct ChampsCampagne {
    QString numCampagne;
    QString typeCampagne;
    QString dateCampagne;      // the campaign's date and time as the campaign window shows it
    QString nbDestinataires;
};

// An e-mail campaign ("mailing" in any case, "E-mailing", "Emailing"); any other is a calling one.
bool campagneEmail(const QString& typeCampagne);

struct StatCampagne {
    bool calculee = false;      // a number of recipients of at least 1 and a readable day
    int destinataires = 0;
    int realises = 0, echecs = 0, reponses = 0, actions = 0;
    int societesAtteintes = 0;
    QString repartition;        // lines "category (30 columns) count", CR LF
    std::array<QString, 4> nbFinance{QStringLiteral(" 0"), QStringLiteral(" 0"), QStringLiteral(" 0"), QStringLiteral(" 0")};
};

StatCampagne CalculerStatCampagne(Database& db, const ChampsCampagne& c);

// A bar of the chart: its height from the reference bar's for `compte` of `destinataires`, and
// its top so it stands on the reference bar's base line.
struct BarreCampagne {
    int hauteur = 0;
    int haut = 0;
};
BarreCampagne barreCampagne(int compte, int destinataires, int hauteurReference, int hautReference);

}
