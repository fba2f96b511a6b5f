// The text of an ODT or SXW content part (content.xml), from the member's bytes, its own
// styles setting text in capitals.
#include "FuzzSupport.h"

#include "documents/LectureZip.h"

ORV_FUZZ_TARGET(odt_xml)
{
    const QString xml = orv::xmlMemberText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    orv::odtTextFromXml(xml, orv::OrigineTexte::HuitBits, orv::odtCapitalStyles({xml}));
    return 0;
}
