#pragma once

// The program's name: its main window's class, the class the single-instance guard looks
// for, and the application title. All three must be the same.
inline constexpr char ProgramName[] = "Pelorin";
