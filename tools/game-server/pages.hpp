#pragma once
// The plain pages behind the game's links (its store page, the maker's apps,
// its Facebook page), dressed as the game's own: one template for all of
// them, with the game's colours, its font and pictures served from here (a
// page may be opened with no network beyond this server), a viewport for a
// phone, and a way back to the game.
//
// The way back closes the page: the game opened it in a new tab or window
// (a browser's window.open, the desktop's browser), and the game is under
// it. Where the browser keeps a page open that a script did not open, the
// link goes to "/", which is the game wherever a web build is served.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http.hpp"

namespace gameserver {

// A whole page. `title` heads it and names its tab (after the game's name
// when it does not say it already); `body` is HTML.
std::string pageHtml(std::string_view title, std::string_view body);
Answer pageAnswer(std::string_view title, std::string_view body);

// A file's bytes; empty when it cannot be read.
std::string fileBytes(const std::filesystem::path& path);

// Text as HTML, for what a page shows of a request.
std::string htmlText(std::string_view text);

// The files the pages draw with, under /pages/: the game's font and pictures,
// read from its built assets once.
class PageFiles {
  public:
    explicit PageFiles(const std::filesystem::path& assetDir);
    // The answer to a GET or HEAD of one of them; nullopt for any other path.
    std::optional<Answer> answer(const Request& req) const;

  private:
    struct File {
        std::string path, type, bytes;
    };
    std::vector<File> files_;
};

}  // namespace gameserver
