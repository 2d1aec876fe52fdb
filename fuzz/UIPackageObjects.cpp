// seeds: payloads/uipackage/*
// A UI package file as an update bundle could bring it, unchecked by the pack tool: the package
// reader and the pack tool's check take it apart safely, every item is created (or refused) and
// disposed, and nothing is left behind: no object, no package.

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/ui/gui/GObject.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/UIPackage.h"
#include "pack/UIPackageCheck.h"

using fuzzsupport::Check;
using namespace engine::gui;

namespace {
fuzzsupport::ScratchFolder* g_scratch = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_scratch = new fuzzsupport::ScratchFolder();
    fuzzsupport::StartEngine(g_scratch->Fresh("packaged"), g_scratch->Fresh("persistent"));
    GRoot::inst();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> refs;
    std::string error;
    (void)zirvel::pack::CheckUIPackage("Assets/GameRes/ui/fz_gkui.bytes", "fz_gkui.bytes",
                                       std::vector<uint8_t>(data, data + size), refs, error);
    const size_t before = GObject::liveCount();
    UIPackage* pkg = UIPackage::AddPackageFromText(fuzzsupport::Text(data, size), "fz_gkui.bytes");
    if (pkg) {
        std::vector<std::string> urls;
        for (const auto& item : pkg->items()) urls.push_back(item->url());
        for (const std::string& url : urls) {
            GObject* obj = UIPackage::CreateObjectFromURL(url);
            if (obj) {
                GRoot::inst()->AddChild(obj);
                obj->Dispose();
            }
            Check(GObject::liveCount() == before, "a created object leaves nothing behind once disposed");
        }
    }
    UIPackage::RemoveAllPackages();
    Check(UIPackage::GetPackages().empty(), "every package is removed");
    return 0;
}
