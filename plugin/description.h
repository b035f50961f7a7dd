// The description text through which the host learns the module's three commands.
#ifndef QUNGUAN_PLUGIN_DESCRIPTION_H_
#define QUNGUAN_PLUGIN_DESCRIPTION_H_

#include "text/gbk_text.h"

namespace qunguan {

// 32 lines, each followed by CR LF: one block of ten lines for keyword administration, the
// keyword monitor and whitelist administration, with a "-----" line between two blocks.
// 265 bytes, the same on every call.
GbkText plugin_description();

}  // namespace qunguan

#endif  // QUNGUAN_PLUGIN_DESCRIPTION_H_
