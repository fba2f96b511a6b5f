/*
 * Hands every caller one shared CrochetsCarteCV, built at first use.
 */
#include "candidates/CrochetsCarteCV.h"

namespace orv {

CrochetsCarteCV& crochetsCarteCV()
{
    static CrochetsCarteCV c;
    return c;
}

}
