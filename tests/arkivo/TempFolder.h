// A fresh folder for one test, removed afterwards, with its path in the
// UTF-16 form the platform seam takes.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("arkivo-test-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

  // The folder, or a name inside it, as an ASCII path in the seam's form.
  std::wstring Wide(const std::string& name = "") const {
    std::string text = name.empty() ? path_.string() : (path_ / name).string();
    return std::wstring(text.begin(), text.end());
  }
  std::filesystem::path Path(const std::string& name = "") const { return name.empty() ? path_ : path_ / name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(Path(name).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};
