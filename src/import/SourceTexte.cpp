#include "import/Sources.h"

#include "import/lecteurxls/ValeursBiff.h"
#include "platform/Cp1252.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>

#include <cmath>

namespace orv::import {

const QString kMessageClasseurIllisible = QStringLiteral(
    " ne parvient pas à lire le fichier. Vérifiez si vous pouvez l'enregistrer au format CSV.");

GenreSource genreParContenu(const QByteArray& debut)
{
    // An .xls is a compound file, or, written by Excel 2 to 4 (and some libraries), a BIFF
    // worksheet stream by itself.
    if (debut.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        || xls::estFluxBiff(std::string_view(debut.constData(), size_t(debut.size()))))
        return GenreSource::Ole2;
    if (debut.startsWith(QByteArrayLiteral("PK\x03\x04")) || debut.startsWith(QByteArrayLiteral("PK\x05\x06")))
        return GenreSource::Zip;
    return GenreSource::Texte;
}

GenreSource genreFichier(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return GenreSource::Texte;
    return genreParContenu(f.read(8));
}

QString decoderTexteSource(const QByteArray& octets, bool* ok)
{
    if (ok)
        *ok = true;
    if (octets.startsWith("\xFF\xFE") || octets.startsWith("\xFE\xFF")) {
        const bool le = octets.startsWith("\xFF\xFE");
        QStringDecoder utf16(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        QString texte = utf16(QByteArrayView(octets).sliced(2));
        if (utf16.hasError() && ok)
            *ok = false;
        return texte;
    }
    if (!octets.startsWith("\xEF\xBB\xBF") && octets.contains('\0')) {
        if (ok)
            *ok = false;
        return {};
    }
    return platform::decodeUtf8OrCp1252(octets);
}

QStringList couperEnregistrement(QStringView rec, QStringView sep)
{
    QStringList valeurs;
    if (sep.isEmpty()) {
        valeurs << rec.toString();
        return valeurs;
    }
    QString valeur;
    qsizetype i = 0;
    const qsizetype n = rec.size();
    for (;;) {
        valeur.clear();
        if (i < n && rec[i] == u'"') {
            // A quoted value: up to the closing quote, "" inside it one quote.
            ++i;
            while (i < n) {
                const qsizetype guillemet = rec.indexOf(u'"', i);
                if (guillemet < 0) {
                    valeur += rec.sliced(i);
                    i = n;
                    break;
                }
                valeur += rec.sliced(i, guillemet - i);
                i = guillemet;
                if (i + 1 < n && rec[i + 1] == u'"') {
                    valeur += u'"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
        }
        // Up to the separator (after a quoted value, the text between its closing quote and
        // the separator stays with it), taken whole rather than a character at a time.
        if (i < n) {
            qsizetype fin = rec.indexOf(sep, i);
            if (fin < 0)
                fin = n;
            valeur += rec.sliced(i, fin - i);
            i = fin;
        }
        valeurs << valeur;
        if (i >= n)
            break;
        i += sep.size();  // past the separator; a separator at the end gives an empty last value
        if (i >= n) {
            valeurs << QString();
            break;
        }
    }
    return valeurs;
}

LecteurEnregistrements::LecteurEnregistrements(QString texte, QString separateur, Suite suite,
                                               qsizetype longueurMax)
    : texte_(std::move(texte)), sep_(std::move(separateur)), suite_(std::move(suite)), longueurMax_(longueurMax)
{
}

bool LecteurEnregistrements::prolonger()
{
    if (!suite_)
        return false;
    // What was read is dropped first, so the text held stays about one record and one block.
    if (pos_ > 0) {
        texte_.remove(0, pos_);
        scan_ -= pos_;
        pos_ = 0;
    }
    QString suite;
    while (suite.isEmpty()) {
        if (!suite_(suite)) {
            suite_ = {};
            return false;
        }
    }
    texte_ += suite;
    return true;
}

bool LecteurEnregistrements::suivant(QString& enregistrement)
{
    enregistrement.clear();
    if (tropLong_)
        return false;
    scan_ = pos_;
    dansGuillemets_ = false;
    debutValeur_ = true;
    for (;;) {
        while (scan_ < texte_.size()) {
            const QChar c = texte_[scan_];
            if (dansGuillemets_) {
                if (c == u'"')
                    dansGuillemets_ = false;  // a doubled quote closes and opens again
            } else if (c == u'"' && (debutValeur_ || sep_.isEmpty())) {
                dansGuillemets_ = true;
            } else if (!sep_.isEmpty() && c == sep_[0]) {
                // A separator of several characters may straddle the end of the text held.
                if (scan_ + sep_.size() > texte_.size() && prolonger())
                    continue;
                if (QStringView(texte_).sliced(scan_).startsWith(sep_)) {
                    debutValeur_ = true;
                    scan_ += sep_.size();
                    continue;
                }
                debutValeur_ = false;
            } else if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && scan_ + 1 == texte_.size() && prolonger())
                    continue;  // a CR LF split between two blocks
                if (longueurMax_ > 0 && scan_ - pos_ > longueurMax_) {
                    tropLong_ = true;
                    return false;
                }
                enregistrement = texte_.mid(pos_, scan_ - pos_);
                if (c == u'\r' && scan_ + 1 < texte_.size() && texte_[scan_ + 1] == u'\n')
                    ++scan_;
                pos_ = scan_ + 1;
                return true;
            } else {
                debutValeur_ = false;
            }
            ++scan_;
        }
        if (longueurMax_ > 0 && scan_ - pos_ > longueurMax_) {
            tropLong_ = true;
            return false;
        }
        if (!prolonger())
            break;
    }
    if (pos_ >= texte_.size())
        return false;
    if (longueurMax_ > 0 && texte_.size() - pos_ > longueurMax_) {
        tropLong_ = true;
        return false;
    }
    enregistrement = texte_.mid(pos_);
    pos_ = texte_.size();
    return true;
}

QString texteValeurNombre(double v)
{
    if (!std::isfinite(v))
        return {};
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<long long>(v));
    QString t = QString::number(v, 'g', 15);
    t.replace(u'.', u',');
    t.replace(u'e', u'E');
    return t;
}

QString texteBooleen(bool valeur)
{
    return valeur ? QStringLiteral("True") : QStringLiteral("False");
}

double numeroJourClasseur(int annee, int mois, int jour, int heures, int minutes, double secondes)
{
    const QDate d(annee, mois, jour);
    if (!d.isValid())
        return 0;
    // Day numbers count from 30/12/1899 from 01/03/1900 on; before, the workbooks' leap day
    // of 1900 shifts them by one.
    qint64 n = QDate(1899, 12, 30).daysTo(d);
    if (d < QDate(1900, 3, 1))
        n -= 1;
    return double(n) + (heures * 3600.0 + minutes * 60.0 + secondes) / 86400.0;
}

}
