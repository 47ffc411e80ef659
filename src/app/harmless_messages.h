#pragma once

// Keeps off stderr what Qt and its web engine print at every start about choices the program
// made itself (drawing in software, no OpenGL), which tell the user nothing; every other
// message goes out as before. A user's QT_LOGGING_RULES still turns any category back on.
void keepHarmlessMessagesOff();
