/*
 * Turns report text into Windows-1252 HTML lines and writes them to one page file. Values are
 * escaped first by texteHtml or texteHtmlLignes; ecrire then passes whole lines, markup included,
 * to lignePage, which only encodes. ouvrir must come before ecrire, which does nothing while the
 * file is closed. A failed write is remembered in ok_ and reported by fermer.
 */
#include "ReportPage.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace orv::reports {

QString cheminPageRapport()
{
    return QDir(platform::privateTempFolder()).filePath(QString::fromLatin1(kNomPageRapport));
}

QString texteHtml(QStringView valeur)
{
    QString out;
    out.reserve(valeur.size() + 8);
    for (QChar c : valeur) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString texteHtmlLignes(QStringView valeur)
{
    QString t = texteHtml(valeur);
    // The pair goes first; replacing single characters first would give two <br> for one CR LF.
    t.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    t.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    t.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return t;
}

QByteArray lignePage(QStringView texte)
{
    QByteArray out;
    out.reserve(texte.size() + 2);
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t c = texte[i].unicode();
        unsigned char b = 0;
        if (platform::cp1252Byte(c, &b)) {
            out += char(b);
            continue;
        }
        char32_t code = c;
        // A surrogate pair is one character and needs one reference: D83D DE00 becomes &#128512;.
        // The extra ++i skips the second half.
        if (QChar::isHighSurrogate(c) && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, texte[i + 1].unicode());
            ++i;
        }
        out += "&#" + QByteArray::number(uint(code)) + ';';
    }
    out += "\r\n";
    return out;
}

PageRapport::PageRapport(QString chemin) : chemin_(std::move(chemin)) {}

PageRapport::~PageRapport()
{
    if (file_.isOpen())
        file_.close();
}

bool PageRapport::ouvrir()
{
    if (QFile::exists(chemin_) && !QFile::remove(chemin_))
        return false;
    QDir().mkpath(QFileInfo(chemin_).absolutePath());
    file_.setFileName(chemin_);
    ok_ = file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    return ok_;
}

void PageRapport::ecrire(QStringView texte)
{
    if (!file_.isOpen())
        return;
    const QByteArray bytes = lignePage(texte);
    if (file_.write(bytes) != bytes.size())
        ok_ = false;
}

bool PageRapport::fermer()
{
    if (file_.isOpen()) {
        file_.close();
        ok_ = ok_ && file_.error() == QFile::NoError;
    }
    return ok_;
}

}
