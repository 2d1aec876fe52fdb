-- A UI package through the game's registry: add it, build a screen from it, look inside, remove it.
local say = require "demo.say"

local ui = {}

function ui.Start()
  Zirvel.ExUIPackage.AddPackage("ui/demo")
  local packages = Zirvel.ExUIPackage.UIPackagers
  local info = packages:get_Item("demo")
  say("UI package \"demo\" added with id " .. info.packageId .. ", held " .. info.retainCount .. " time(s)")
  local main = UIPackage.CreateObject("demo", "Main")
  local names = {}
  for i = 0, main.numChildren - 1 do names[#names + 1] = main:GetChildAt(i).name end
  say("its component \"Main\" (" .. main.width .. "x" .. main.height .. ") has children " .. table.concat(names, ", "))
  say("the loader \"icon\" shows " .. main:GetChild("icon").url .. " (" .. UIPackage.GetItemURL("demo", "star") .. ")")
  main:Dispose()
  Zirvel.ExUIPackage.RemovePackage("demo")
  say("UI package removed; registered packages left: " .. (packages.Count > 0 and table.concat(packages.Keys, ", ") or "none"))
end

return ui
