/*
 * Builds each registered page at scales 1, 1.25 and 1.5 and writes each sheet as a PNG into the
 * output folder. It stops with exit code 1 at the first folder or file that cannot be written.
 */
#include "Gallery.h"
#include "support/DesktopWindows.h"
#include "support/TempFolder.h"

#include <iostream>

// Draws every page at the three UI scales into <output folder>/<page>@<scale>x.png.
int main (int argc, char** argv)
{
    const testing_support::ScopedDataFolder dataFolder;
    const juce::ScopedJuceInitialiser_GUI framework;

    // Alert windows put themselves on the desktop as they are made.
    if (testing_support::hasDisplay())
        testing_support::allowWindowsWithoutWindowManager();

    const auto outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "gallery");

    // createDirectory also succeeds when the folder already exists.
    if (! outputFolder.createDirectory())
    {
        std::cerr << "cannot create " << outputFolder.getFullPathName() << "\n";
        return 1;
    }

    int written = 0;

    for (const auto& page : gallery::getPages())
    {
        for (const float scale : { 1.0f, 1.25f, 1.5f })
        {
            // A fresh sheet is made for each scale, since a page sizes its cells from the sheet's
            // scale.
            gallery::Sheet sheet (scale);
            page.build (sheet);

            const auto file = outputFolder.getChildFile (page.name + "@" + juce::String (scale) + "x.png");
            // FileOutputStream appends to an existing file, so the old image is deleted first
            // rather than written after.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;

            if (! out.openedOk() || ! png.writeImageToStream (sheet.render(), out))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }

            ++written;
        }
    }

    std::cout << written << " gallery pages in " << outputFolder.getFullPathName() << "\n";
    return 0;
}
