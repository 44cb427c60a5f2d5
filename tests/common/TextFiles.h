// Reading a whole text file, and counting a piece of text in it, for the
// tests that check what a program wrote.
#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadText(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline std::size_t Occurrences(const std::string& text, const std::string& piece)
{
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}
