#pragma once
// The composition root of the web page, and the only place there that picks backends: the canvas
// through the text-mode rasterizer as presentation, the page's key events as key source, the audio
// link as tone output, the page's clocks, its one wait, its end, and the page's texts as the one
// file of the working folder. It defines ConsoleFactory::run, through which the game reaches it.
#include <string_view>

class Console;

class WebConsole {
  public:
    // The name of the working folder's one file: the texts the page holds, the packed ones or a
    // file the page was given in their place.
    static constexpr std::string_view TextsName{"elephant.led"};

    // Builds the page's backends and the console over them and starts it; called once, as the
    // program's first step.
    static Console& start();
};
