// A plug-in editor for the tests of the plug-in protocol. What it does is chosen by the path
// data of the session (the catalogue entry's Path): "accept", "cancel", "crash", "hang",
// "garbage", "huge", "exit3", "wrongroot", "functions" (a functions editor's answer). Its check
// fails when its own file name contains "NoCheck". Every session it receives is kept in
// last-session.xml of its working folder (the plug-in data folder), so that the tests can read
// what was sent.

#include <pugixml.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace {
std::string text(const pugi::xml_node& node) {
    std::string all;
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) all += n.value();
    }
    return all;
}
}  // namespace

int main(int argc, char** argv) {
    const std::string self = argc > 0 ? argv[0] : "";
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--check") return self.find("NoCheck") == std::string::npos ? 0 : 1;
    if (mode != "--edit") return 2;

    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::ofstream("last-session.xml", std::ios::binary) << input;
    pugi::xml_document session;
    if (!session.load_string(input.c_str())) return 4;
    const pugi::xml_node root = session.child("PlugInSession");
    const std::string what = text(root.child("PathData"));
    const pugi::xml_node request = root.child("FormEngineData");

    if (what == "crash") std::abort();
    if (what == "hang") std::this_thread::sleep_for(std::chrono::seconds(120));
    if (what == "exit3") return 3;
    if (what == "garbage") {
        std::cout << "this is no answer <FormEngineData>";
        return 0;
    }
    if (what == "wrongroot") {
        std::cout << "<Answer><Result>1</Result></Answer>";
        return 0;
    }
    if (what == "functions") {
        // A functions editor: one function, inside the definition element it was given.
        std::cout << "<FormEngineData><Result>1</Result><Description><![CDATA[Functions]]></Description><Data>"
                     "<FreeDefinition><Functions><Function><FunctionId>1</FunctionId><Description><![CDATA[Print]]>"
                     "</Description><Default>0</Default></Function></Functions></FreeDefinition></Data>"
                     "</FormEngineData>";
        return 0;
    }
    if (what == "huge") {
        std::cout << "<FormEngineData><Result>1</Result><Description><![CDATA[";
        const std::string block(64 * 1024, 'x');
        for (int i = 0; i < 128; ++i) std::cout << block;  // 8 MiB
        std::cout << "]]></Description></FormEngineData>";
        return 0;
    }

    pugi::xml_document answer;
    pugi::xml_node out = answer.append_child("FormEngineData");
    out.append_child("Result").text().set(what == "accept" ? "1" : "0");
    const std::string mode_ = text(request.child("Mode"));
    out.append_child("Description")
        .append_child(pugi::node_cdata)
        .set_value((text(request.child("Description")) + " (edited)").c_str());
    if (what != "accept") {
        std::cout << "<FormEngineData><Result>0</Result></FormEngineData>";
        return 0;
    }
    pugi::xml_node value = out.append_child("Data").append_child("FakeValue");
    value.append_child("Mode").text().set(mode_.c_str());
    value.append_child("Final").text().set(text(root.child("FinalActivity")).c_str());
    value.append_child("Attributes")
        .text()
        .set(std::to_string(std::distance(request.child("Attributes").children("AtrId").begin(),
                                          request.child("Attributes").children("AtrId").end()))
                 .c_str());
    out.append_child("Template").append_child("FakeTemplate").text().set("template");
    std::ostringstream written;
    answer.save(written, "", pugi::format_raw);
    std::cout << written.str();
    return 0;
}
