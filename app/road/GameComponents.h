#pragma once

// The component types that scene and template files of the program's content
// can name, registered once for the program and the bot.
class GameComponents {
public:
    static void RegisterAll();
};
