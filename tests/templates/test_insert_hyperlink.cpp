#include "platform/TextControl.h"
#include "WindowInput.h"
#include "platform/ui/TextControlView.h"
#include "templates/ui/FormInsertHyperlink.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

using orv::FormInsertHyperlink;
using orv::platform::TextControl;

namespace {

void typeLien(TextControl& tx, const QString& text)
{
    tx.setSelStart(-1);
    tx.setSelText(text);
}

struct Seen {
    bool shown = false;
    QString text, url;
};

// Opens the dialog on the document as the editor does, and acts in it as a user would:
// what it shows is recorded, then `act` types and clicks.
int openDialog(TextControl& tx, Seen& seen, const std::function<void(FormInsertHyperlink*)>& act)
{
    FormInsertHyperlink dialog;
    dialog.tx = &tx;
    QTimer::singleShot(100, &dialog, [&] {
        auto* d = qobject_cast<FormInsertHyperlink*>(QApplication::activeModalWidget());
        if (!d)
            return;
        seen.shown = true;
        seen.text = d->findChild<QLineEdit*>("txtTexteLien")->text();
        seen.url = d->findChild<QLineEdit*>("txtURL")->text();
        if (qEnvironmentVariableIsSet("ORV_SCREENSHOT_DIR"))
            d->grab().save(qEnvironmentVariable("ORV_SCREENSHOT_DIR") + "/lien_hypertexte.png");
        act(d);
    });
    return dialog.exec();
}

void fill(FormInsertHyperlink* d, const QString& text, const QString& url)
{
    auto* t = d->findChild<QLineEdit*>("txtTexteLien");
    auto* u = d->findChild<QLineEdit*>("txtURL");
    t->selectAll();
    input::keyClicks(t, text);
    u->selectAll();
    input::keyClicks(u, url);
    input::mouseClick(d->findChild<QPushButton*>("btnAjouter"), Qt::LeftButton);
}

}

TEST(InsertHyperlink, InsertsThenEditsLinks)
{
    TextControl tx;
    typeLien(tx, "Voir  pour la suite.");
    tx.setSelStart(5);
    Seen first;
    EXPECT_EQ(openDialog(tx, first, [](FormInsertHyperlink* d) { fill(d, "notre site", "https://orvelle.fr/offres"); }),
              QDialog::Accepted);
    EXPECT_TRUE(first.shown);
    EXPECT_EQ(first.text.toStdString(), "");
    EXPECT_EQ(first.url.toStdString(), "http://");
    EXPECT_EQ(tx.text().toStdString(), "Voir notre site pour la suite.");
    ASSERT_EQ(tx.fieldIds().size(), 1);
    const int link = tx.fieldIds()[0];
    EXPECT_EQ(tx.fieldType(link), int(TextControl::LinkFieldType));
    EXPECT_EQ(tx.fieldTypeData(link).toStdString(), "https://orvelle.fr/offres");
    // A new link looks like a link in the letter, and the text beside it does not.
    QTextCursor dans(tx.document());
    dans.setPosition(7);
    EXPECT_TRUE(dans.charFormat().fontUnderline());
    EXPECT_EQ(dans.charFormat().foreground().color(), orv::platform::TextControlView::linkColor());
    dans.setPosition(3);
    EXPECT_FALSE(dans.charFormat().fontUnderline());

    // The caret inside the link: its text and address are shown and changed in place.
    tx.setSelStart(8);
    Seen second;
    openDialog(tx, second, [](FormInsertHyperlink* d) { fill(d, "nos offres", "https://orvelle.fr/"); });
    EXPECT_EQ(second.text.toStdString(), "notre site");
    EXPECT_EQ(second.url.toStdString(), "https://orvelle.fr/offres");
    EXPECT_EQ(tx.text().toStdString(), "Voir nos offres pour la suite.");
    ASSERT_EQ(tx.fieldIds(), QList<int>{link});
    EXPECT_EQ(tx.fieldTypeData(link).toStdString(), "https://orvelle.fr/");

    // Then outside any field: a second link, the first one as it was.
    tx.setSelStart(tx.textLength());
    Seen third;
    openDialog(tx, third, [](FormInsertHyperlink* d) { fill(d, " ici", "mailto:contact@orvelle.fr"); });
    EXPECT_EQ(third.text.toStdString(), "");
    ASSERT_EQ(tx.fieldIds().size(), 2);
    EXPECT_EQ(tx.fieldTypeData(link).toStdString(), "https://orvelle.fr/");
    EXPECT_EQ(tx.fieldTypeData(tx.fieldIds()[1]).toStdString(), "mailto:contact@orvelle.fr");
    EXPECT_EQ(tx.text().toStdString(), "Voir nos offres pour la suite. ici");
    // A link travels through RTF and through the program's own format as a link.
    for (TextControl::Format format : {TextControl::Rtf, TextControl::Own}) {
        TextControl back;
        ASSERT_TRUE(back.loadFromMemory(tx.saveToMemory(format), format)) << int(format);
        ASSERT_EQ(back.fieldIds().size(), 2) << int(format);
        EXPECT_EQ(back.fieldType(back.fieldIds()[0]), int(TextControl::LinkFieldType)) << int(format);
        EXPECT_EQ(back.fieldTypeData(back.fieldIds()[0]).toStdString(), "https://orvelle.fr/") << int(format);
        EXPECT_EQ(back.fieldTypeData(back.fieldIds()[1]).toStdString(), "mailto:contact@orvelle.fr") << int(format);
    }
}

TEST(InsertHyperlink, CancelAndMergeFieldsLeaveTheDocument)
{
    TextControl tx;
    typeLien(tx, "Bonjour ");
    ASSERT_TRUE(tx.fieldInsert("[nom]"));
    tx.setFieldData(tx.fieldCurrent(), "nom");
    const QByteArray before = tx.saveToMemory(TextControl::Rtf);

    // On a merge field the dialog does not show.
    tx.setSelStart(10);
    Seen merge;
    EXPECT_EQ(openDialog(tx, merge, [](FormInsertHyperlink* d) { d->reject(); }), QDialog::Rejected);
    EXPECT_FALSE(merge.shown);
    EXPECT_EQ(tx.saveToMemory(TextControl::Rtf), before);

    // "Annuler" after typing changes nothing.
    tx.setSelStart(0);
    Seen cancel;
    EXPECT_EQ(openDialog(tx, cancel, [](FormInsertHyperlink* d) {
                  input::keyClicks(d->findChild<QLineEdit*>("txtTexteLien"), "perdu");
                  input::mouseClick(d->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
              }),
              QDialog::Rejected);
    EXPECT_TRUE(cancel.shown);
    EXPECT_EQ(tx.saveToMemory(TextControl::Rtf), before);
}
