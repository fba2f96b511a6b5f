#include "ReportCommon.h"

#include "shared/Helpers.h"
#include "shared/PagePrinter.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

namespace orv::reports::detail {

namespace {
bool enCours = false;
}

QString texteValeur(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return generalDateText(v.toDateTime());
    case QMetaType::QDate:
        return shortDateText(v.toDate());
    case QMetaType::Double:
    case QMetaType::Float: {
        QString t = QString::number(v.toDouble(), 'f', 10);
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
        return t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    default:
        return v.toString();
    }
}

QString utilisateurCourant()
{
    return state().Utilisateur;
}

QString titreFenetre()
{
    return state().fieldText(fields::Principale::Caption);
}

TourDePage::TourDePage()
{
    // Another report is between writing its page and loading it: wait (window events run)
    // for its load to end, at most a little longer than its own bounded wait.
    QElapsedTimer t;
    t.start();
    while (enCours && t.elapsed() < 2 * kAttentePageMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    enCours = true;
    tient_ = true;
}

TourDePage::~TourDePage()
{
    liberer();
}

void TourDePage::liberer()
{
    if (tient_)
        enCours = false;
    tient_ = false;
}

bool afficherPage(const QString& chemin, TourDePage& tour)
{
    PagePrinter& p = pagePrinter();
    const bool charge = p.load(chemin, kAttentePageMs);
    // The preview keeps its own page: the next report may write its file meanwhile.
    tour.liberer();
    if (!charge)
        return false;
    p.preview();
    return true;
}

}
