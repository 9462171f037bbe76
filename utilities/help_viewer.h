// Docs, "Information": one section of the help file KORV.HLP in a large text box, with
// File > Print and File > Exit. Help menus reach it through ShowHelp (help.h).
#pragma once

#include "toolkit/toolkit.h"

class Docs : public tk::Form {
  public:
    Docs();

    tk::TextBox Text1{
        *this, "Text1", {.top = 0, .left = 0, .height = 18, .width = 69, .tabIndex = 0}};
    tk::Menu fileinfo{*this, "fileinfo", "&File"};
    tk::Menu printfile{fileinfo, "printfile", "&Print"};
    tk::Menu quit{fileinfo, "quit", "E&xit"};

    // Reads the section AppState HelpTopic of the file AppState HelpFileName names.
    void Form_Load() override;

  private:
    void printfile_Click();
    void quit_Click();
};
