// The text of an ODT or SXW content part (content.xml).
#include "FuzzSupport.h"

#include "documents/LectureZip.h"

ORV_FUZZ_TARGET(odt_xml)
{
    orv::odtTextFromXml(orv::fuzz::latin1(data, size));
    return 0;
}
