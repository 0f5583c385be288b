#pragma once
// The lines that tell the player what the program found missing, each for the standard error once
// the display is given back: a file of the working folder, with the folder named, and the sound,
// with the host's reason. Whatever comes from outside the program (the folder's name, the reason)
// is made printable first, so that none of its bytes can drive a terminal.
#include <string>
#include <string_view>

#include "console/MissingFile.h"

class MissingNotice {
  public:
    // "elephant: no NAME in this folder (FOLDER) to read, see elephant(6)" and a line end, with
    // "to delete" or "to hand over to" for the other uses; without a folder's name, no brackets.
    static std::string forFile(const MissingFile& file, std::string_view folder);
    // "elephant: no sound: REASON" and a line end.
    static std::string forSound(std::string_view reason);
    // Printable ASCII as it stands but for the backslash, which is doubled; every other byte (the
    // controls, DEL, anything above ASCII) as \xHH with two upper-case hexadecimal digits.
    static std::string printable(std::string_view bytes);
};
