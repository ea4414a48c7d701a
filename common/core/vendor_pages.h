#pragma once

#include <QString>
#include <QStringList>

namespace zentrova {

class DeploymentConfig;

// The vendor web site's pages, shared by the portal and the launcher.
namespace vendor_pages {

// The site's base address as the settings give it ([Web] VendorWebSite).
QString site(const DeploymentConfig& config);
// The address of a page below the site ("download/C_Zentrova.html"), with
// one "/" between them whether or not the setting ends in one. An empty
// site gives the page alone.
QString address(const QString& site, const QString& page);
// Whether the setting is an http or https address with a host; anything
// else (missing, a bare word) cannot lead to the vendor's pages.
bool isWebSite(const QString& site);
// What the user is told when it is not: no page can be opened.
QString notAWebSiteText();
// What the user is told when a page cannot be shown at all: its address, to
// open by hand.
QString cannotShowText(const QString& address);
// Where installers downloaded from the site are saved: [Web] DownloadFolder,
// else the user's download folder.
QString downloadFolder(const DeploymentConfig& config);
// Hosts besides the site's own whose http and https addresses the download
// window opens ([Web] AllowedHosts, names separated by commas or spaces),
// such as the server the site's installers are kept on.
QStringList allowedHosts(const DeploymentConfig& config);

// The download pages of a course or product, by its page key.
QString fullInstallPage(const QString& pageKey); // download/C_<key>.html
QString patchPage(const QString& pageKey);       // download/C_<key>_Patch.html
QString secondPatchPage(const QString& pageKey); // download/C_<key>_Patch2.html

} // namespace vendor_pages
} // namespace zentrova
