#pragma once
// The composition root of the web page, and the only place there that picks backends: the canvas
// through the text-mode rasterizer as presentation, the page's key events as key source, the audio
// link as tone output, the page's clocks, its one wait, its end, and the page's virtual folder
// copied into a folder in memory as the working folder. It defines ConsoleFactory::run, through
// which the game reaches it.

class Console;

class WebConsole {
  public:
    // The folder of the page's virtual file system that is the program's working folder: the
    // shipped elephant.led is packed there, and the page may put another in its place.
    static constexpr const char* WorkingFolder = "/";

    // Builds the page's backends and the console over them and starts it; called once, as the
    // program's first step.
    static Console& start();
};
