<?xml version="1.0" encoding="UTF-8"?>
<!-- The artist download page: the artist's picture, born name, web page and biography, then its relations. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>
  <xsl:param name="has_extendedinfo" select="'0'"/>

  <xsl:template match="/artist">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="data/item[@name = 'name']"/>
      <xsl:with-param name="body">
        <div class="head">
          <xsl:call-template name="picture">
            <xsl:with-param name="path" select="data/item[@name = 'picture']"/>
            <xsl:with-param name="class" select="'artist'"/>
          </xsl:call-template>
          <table class="facts">
            <xsl:if test="string(data/item[@name = 'born-name']) != ''">
              <tr><td class="name"><xsl:value-of select="$T_062"/></td>
                <td><xsl:value-of select="data/item[@name = 'born-name']"/></td></tr>
            </xsl:if>
            <xsl:if test="string(data/item[@name = 'url']) != ''">
              <tr><td class="name"><xsl:value-of select="$T_056"/></td>
                <td><a class="web" href="{data/item[@name = 'url']}"><xsl:value-of select="data/item[@name = 'url']"/></a></td></tr>
            </xsl:if>
          </table>
        </div>
        <xsl:if test="string(data/item[@name = 'biography']) != ''">
          <h2><xsl:value-of select="$T_006"/></h2>
          <div class="biography"><xsl:value-of select="data/item[@name = 'biography']" disable-output-escaping="yes"/></div>
        </xsl:if>
        <xsl:if test="relations/relation">
          <h2><xsl:value-of select="$T_063"/></h2>
          <ul class="relations">
            <xsl:for-each select="relations/relation">
              <li><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/></xsl:call-template></li>
            </xsl:for-each>
          </ul>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
