// What one step of the browsing script works on, shared by its page phases.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "browser/ieWin.h"
#include "platform/web/document.h"

struct BrowseStep {
  TieWin_f& form;
  web::Document& document;
  // The body's outer HTML, shared with the page's own copy (read every tick, so never copied);
  // null when unreadable.
  std::shared_ptr<const std::string> html;
  std::int32_t N = 0;  // gStepSec after the prologue raised it

  void ScrollTo(std::int32_t y) { document.parentWindow().scrollTo(0, y); }
  void Navigate(const std::string& address) { document.parentWindow().navigate(address); }
  void PostHint(const std::string& line) { form.PostHint(line); }
  void RequestCut(const std::string& tag) { form.RequestCut(tag); }
};

void MeasureBodyHeight(web::Document& document);
void HomePagePhase(BrowseStep& step);
void SearchPagePhase(BrowseStep& step);
void ItemPagePhases(BrowseStep& step);

// Lists shorter than their counts are read only as far as they go: the run goes on with the
// next stage early and says how many were found.
std::size_t AvailableCompareCount();
std::size_t AvailableOtherItemCount();
void PostFewerComparisonsFound(BrowseStep& step, std::size_t found);
void PostFewerOtherItemsFound(BrowseStep& step, std::size_t found);
