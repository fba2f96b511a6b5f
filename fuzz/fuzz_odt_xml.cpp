// The text of an ODT or SXW content part (content.xml), from the member's bytes.
#include "FuzzSupport.h"

#include "documents/LectureZip.h"

ORV_FUZZ_TARGET(odt_xml)
{
    orv::odtTextFromXml(orv::xmlMemberText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    return 0;
}
