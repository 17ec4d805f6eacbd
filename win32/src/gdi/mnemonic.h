// The "&" prefix of menu, button and label texts, read as DrawTextA shows
// it: "&x" underlines x and makes it the text's mnemonic, "&&" shows one
// "&", and a lone "&" that ends the text is shown as it is.
#pragma once

#include <string>

namespace w32 {

// The character "&" marks in `text`, in lower case (0 to 255); -1: none.
int MnemonicOf(const char *text);
// `text` as shown, without the "&"s that mark.
std::string WithoutPrefixes(const std::string &text);

}  // namespace w32
