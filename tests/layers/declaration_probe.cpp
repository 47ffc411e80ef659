// Compiled against one layer's library with one of its headers and a type named on the command
// line: the build shows whether that header declares the type.
#include PROBED_HEADER

using Probed = PROBED_TYPE;
