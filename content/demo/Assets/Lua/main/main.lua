-- The demo's entry point; the game calls Main once the scripts are loaded.
function Main()
end
