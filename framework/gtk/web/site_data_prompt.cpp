/*
 * Puts a question before the clearing of site data; if the user declines, `cleared` is never run.
 */
#include "site_data_prompt.h"
#include "dialogs.h"
#include "vcl/forms.h"
#include "web_session.h"

namespace vcl::gtk {

void OfferToClearSiteData(std::function<void()> cleared) {
  int choice = RunChoiceBox(Application->Title,
                            "要清除门户网站保存在这台电脑上的数据吗？\n\n"
                            "登录状态、网站存储和缓存都会被删除，之后需要重新登录。",
                            {"取消", "清除数据"});
  // 1 is the second button, 清除数据; with any other result the data stays.
  if (choice == 1) {
    ClearSiteData(std::move(cleared));
  }
}

} // namespace vcl::gtk
