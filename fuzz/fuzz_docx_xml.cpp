// The text of a DOCX main part (word/document.xml), from the member's bytes, read also as the
// styles part (word/styles.xml) that sets its runs in capitals.
#include "FuzzSupport.h"

#include "documents/LectureZip.h"

ORV_FUZZ_TARGET(docx_xml)
{
    const QString xml = orv::xmlMemberText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    orv::docxTextFromXml(xml, orv::OrigineTexte::HuitBits, orv::docxStylesFromXml(xml));
    return 0;
}
