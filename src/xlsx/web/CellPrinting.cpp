// The libraries are linked statically here: the library's printing of cells cannot be stood in
// front of, and it prints them itself (posix/CellPrinting.cpp tells why the program does
// elsewhere).
