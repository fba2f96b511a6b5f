#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Reading vCard files (.vcf) as address books and mail clients write them, versions 2.1 to
// 4.0: folded lines, quoted-printable values with soft line breaks, per-property charsets
// (2.1), backslash escapes (3.0, 4.0), groups ("item1.EMAIL") and both ways of writing
// types ("TEL;WORK;FAX" and "TEL;TYPE=work,fax"). The file is outside input: any bytes give
// a list of cards, perhaps empty, never a failure. Used by the store's contacts folder and
// by the contact import.
namespace orv::platform {

struct VCardProperty {
    QString group;       // "item1" of "item1.EMAIL", else empty
    QString name;        // in capitals: "EMAIL", "X-DATE-RENOUVELLEMENT"
    QString writtenName; // as written: "X-Date-Renouvellement"
    QStringList types;   // lower case: TYPE values and 2.1's bare parameters
    QList<QPair<QString, QString>> params;  // other parameters, name in capitals
    QString raw;         // the value decoded to text, escapes kept

    bool hasType(const QString& type) const { return types.contains(type); }
    // The value with its escapes read ("\n" a line break CR LF, "\," ",", "\;" ";").
    QString value() const;
    // The components of a structured value (N, ADR, ORG), split at unescaped ";".
    QStringList parts() const;
};

struct VCard {
    QString version;  // "2.1", "3.0", "4.0", or empty
    QList<VCardProperty> properties;

    const VCardProperty* first(const QString& name) const;
    QList<const VCardProperty*> all(const QString& name) const;
    // The value of the first property of that name, or an empty text.
    QString value(const QString& name) const;
};

// Every card of the bytes, in file order.
QList<VCard> readVCards(const QByteArray& bytes);

// The cards of a file one at a time, its bytes taken block by block: an address book of any
// number of cards is read in the memory of one card and one block. A physical line is kept to
// its first 4 MB (a picture's data: nothing of it is read).
class VCardStream {
public:
    // Puts the next bytes of the file into `bytes`; false at its end.
    using More = std::function<bool(QByteArray& bytes)>;
    explicit VCardStream(More more);
    ~VCardStream();
    VCardStream(const VCardStream&) = delete;
    VCardStream& operator=(const VCardStream&) = delete;
    // The next card; false at the end of the file. A last card without its END line counts.
    bool next(VCard& card);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}
