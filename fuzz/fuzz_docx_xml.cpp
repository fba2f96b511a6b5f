// The text of a DOCX main part (word/document.xml).
#include "FuzzSupport.h"

#include "documents/LectureZip.h"

ORV_FUZZ_TARGET(docx_xml)
{
    orv::docxTextFromXml(orv::fuzz::latin1(data, size));
    return 0;
}
