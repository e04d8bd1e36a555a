#pragma once

#include <string>
#include <vector>

class ScriptableSkill;

// One talk page of an NPC: the option that opens it, its text, the pages it
// leads on to and the skill it may teach.
struct NPCTalkBox {
    std::string selectName;
    std::string Talk;
    std::vector<NPCTalkBox> SelectBoxs;
    const ScriptableSkill* skill = nullptr;
};
