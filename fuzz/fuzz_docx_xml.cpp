// The text of a DOCX main part (word/document.xml), from the member's bytes.
#include "FuzzSupport.h"

#include "documents/LectureZip.h"

ORV_FUZZ_TARGET(docx_xml)
{
    orv::docxTextFromXml(orv::xmlMemberText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    return 0;
}
